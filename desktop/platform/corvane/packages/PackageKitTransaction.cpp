/*
 * Follows one PackageKit transaction object on the bus. The constructor connects its Package,
 * ErrorCode, Finished and Destroy signals to private slots, and the destructor disconnects them.
 * Package adds to the collected ids, while the other three signals and a refused call all go
 * through end, which emits ended at most once. call waits for the reply only to catch an error;
 * send does not wait at all.
 */
#include "PackageKitTransaction.h"

#include <corvane/packages/PackageKitInstall.h>

#include <QDBusPendingCallWatcher>

#include <utility>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

PackageKitTransaction::PackageKitTransaction(QDBusConnection bus, QString path, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_path(std::move(path)) {
    follow(true);
}

PackageKitTransaction::~PackageKitTransaction() {
    follow(false);
}

void PackageKitTransaction::follow(bool connect) {
    // QDBusConnection::connect takes a slot's signature as text, so each one here must match its
    // slot's declaration exactly or that signal is never delivered.
    const std::pair<QString, const char*> followed[] = {
        {u"Package"_s, SLOT(package(uint, QString, QString))},
        {u"ErrorCode"_s, SLOT(errorCode(uint, QString))},
        {u"Finished"_s, SLOT(finished(uint, uint))},
        {u"Destroy"_s, SLOT(destroy())},
    };
    const QString service = PackageKitInstall::service.toString();
    const QString interface = PackageKitInstall::transactionInterface.toString();
    // The same table serves connecting and disconnecting, so both always cover the same four
    // signals.
    for (const auto& [name, slot] : followed) {
        if (connect)
            m_bus.connect(service, m_path, interface, name, this, slot);
        else
            m_bus.disconnect(service, m_path, interface, name, this, slot);
    }
}

QDBusMessage PackageKitTransaction::message(const QString& method, const QVariantList& arguments) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall(PackageKitInstall::service.toString(), m_path,
                                       PackageKitInstall::transactionInterface.toString(), method);
    message.setArguments(arguments);
    return message;
}

void PackageKitTransaction::send(const QString& method, const QVariantList& arguments) {
    m_bus.send(message(method, arguments));
}

void PackageKitTransaction::call(const QString& method, const QVariantList& arguments) {
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message(method, arguments)), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        // A successful reply ends nothing; the outcome arrives later through Finished or
        // ErrorCode.
        if (done->isError())
            end(false);
    });
}

void PackageKitTransaction::package(uint, const QString& packageId, const QString&) {
    m_packageIds.append(packageId);
}

void PackageKitTransaction::errorCode(uint, const QString&) {
    end(false);
}

void PackageKitTransaction::finished(uint exit, uint) {
    // Only an exit value of 1 counts as success: Finished with exit 1 gives ended(true), and any
    // other value gives ended(false).
    end(exit == PackageKitInstall::exitSuccess);
}

void PackageKitTransaction::destroy() {
    end(false);
}

// Signals already on their way when the transaction ended may still come, Destroy after Finished among
// them; they say nothing more.
void PackageKitTransaction::end(bool succeeded) {
    // std::exchange returns the earlier value, so every call after the first returns here.
    if (std::exchange(m_ended, true))
        return;
    Q_EMIT ended(succeeded);
}

} // namespace corvane
