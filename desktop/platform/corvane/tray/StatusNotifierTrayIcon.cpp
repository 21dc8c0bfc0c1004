#include "StatusNotifierTrayIcon.h"

#include <corvane/tray/StatusNotifierAdaptors.h>

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <atomic>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// The name every item of this process takes on the bus: unique per process and per item.
QString nextServiceName() {
    static std::atomic<int> items = 0;
    return u"org.kde.StatusNotifierItem-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++items);
}

} // namespace

StatusNotifierTrayIcon::StatusNotifierTrayIcon(QString id, QString title, QDBusConnection bus,
                                               QObject* parent)
    : TrayIcon(parent)
    , m_bus(std::move(bus))
    , m_service(nextServiceName())
    , m_itemObject(std::make_unique<QObject>())
    , m_menuObject(std::make_unique<QObject>()) {
    sni::registerTypes();
    m_item = new sni::ItemAdaptor(m_itemObject.get(), *this, std::move(id), std::move(title),
                                  QDBusObjectPath(menuPath.toString()));
    m_menu = new sni::MenuAdaptor(m_menuObject.get(), *this);
    if (!m_bus.isConnected()) {
        m_settled = true; // no session bus: no host can show it
        return;
    }
    m_bus.registerObject(itemPath.toString(), m_itemObject.get(), QDBusConnection::ExportAdaptors);
    m_bus.registerObject(menuPath.toString(), m_menuObject.get(), QDBusConnection::ExportAdaptors);
    m_bus.registerService(m_service);

    m_watcher.setConnection(m_bus);
    m_watcher.addWatchedService(watcherService.toString());
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // A new watcher (a tray host started or restarted) knows nothing of this item yet; it is
                // asked at once, without passing through "not shown", where Qt's own icon would stand in.
                // A watcher that goes is given a moment to come back (a tray host restarting): Qt's icon,
                // made meanwhile, would find the new watcher and stand beside this item in the tray for
                // the rest of the run.
                if (owner.isEmpty()) {
                    m_watcherGone.start();
                } else {
                    m_watcherGone.stop();
                    registerWithWatcher();
                }
                settle();
            });
    m_watcherGone.setSingleShot(true);
    m_watcherGone.setInterval(watcherReturnMs);
    connect(&m_watcherGone, &QTimer::timeout, this, [this] { setShown(false); });
    // Whether a watcher is there already, asked without waiting: the answer comes in a later turn.
    QDBusMessage asked = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                        u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
    asked << watcherService.toString();
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(asked, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, asked = m_registrations](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // A watcher that appeared meanwhile has been asked already.
                if (asked == m_registrations && QDBusPendingReply<bool>(*finished).value())
                    registerWithWatcher();
                settle();
            });
}

QDBusConnection StatusNotifierTrayIcon::ownSessionConnection() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, ownConnectionName.toString());
}

StatusNotifierTrayIcon::~StatusNotifierTrayIcon() {
    if (!m_bus.isConnected())
        return;
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(itemPath.toString());
    m_bus.unregisterObject(menuPath.toString());
    // Watchers know the item by its connection: closing the item's own takes it off every tray.
    if (m_bus.name() == ownConnectionName)
        QDBusConnection::disconnectFromBus(m_bus.name());
}

// Shown from the moment it asks, so that no other icon stands in for it meanwhile; a refusal takes it
// back. The item is named by its connection's unique name, as Qt's and KDE's own items are, not by its
// well-known name: named by that, GNOME's AppIndicator extension also watches the name, and when the name's
// first sighting reaches it just after the item's properties, it drops what it has read, trips over reading
// it again and takes the icon away. Only a refusal takes the icon back, not a silence: Plasma's watcher takes
// items without ever answering.
void StatusNotifierTrayIcon::registerWithWatcher() {
    setShown(true);
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherService.toString(), u"/StatusNotifierWatcher"_s,
                                       watcherService.toString(), u"RegisterStatusNotifierItem"_s);
    call << m_bus.baseService();
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, asked = ++m_registrations](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusError error = QDBusPendingReply<>(*finished).error();
                const bool refused = error.isValid() && error.type() != QDBusError::NoReply &&
                                     error.type() != QDBusError::Timeout;
                // A refusal from a watcher since replaced says nothing of the present one.
                if (asked == m_registrations && refused)
                    setShown(false);
            });
}

void StatusNotifierTrayIcon::setShown(bool shown) {
    if (std::exchange(m_shown, shown) != shown)
        Q_EMIT shownChanged(shown);
}

void StatusNotifierTrayIcon::settle() {
    if (!std::exchange(m_settled, true))
        Q_EMIT settled();
}

void StatusNotifierTrayIcon::setIcon(const QList<Pixmap>& sizes) {
    sni::IconPixmapList pixmaps;
    for (const Pixmap& size : sizes)
        pixmaps.append(sni::IconPixmap{size.width, size.height, size.argb});
    m_item->setPixmaps(std::move(pixmaps));
}

void StatusNotifierTrayIcon::setToolTip(const QString& text) {
    m_item->setToolTip(text);
}

void StatusNotifierTrayIcon::setMenu(const QList<MenuRow>& rows) {
    m_menu->setRows(rows);
}

} // namespace corvane
