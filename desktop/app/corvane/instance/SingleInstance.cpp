#include "SingleInstance.h"

#include <corvane/files/PrivateFolder.h>
#include <corvane/instance/LocalSocketAddress.h>
#include <corvane/instance/PeerUser.h>

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

QString SingleInstance::socketPath(int port) {
    // The session's runtime folder when it is what it should be (asked of the environment directly: Qt
    // would warn on every start without one); else a folder of Kestrin's own in the user's cache, made
    // for this user alone. Never the shared temporary folder, where anyone can take a name first.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !isPrivateFolder(folder)) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/kestrin"_s;
        if (!makePrivateFolder(folder))
            return {};
    }
    // The user's id keeps two people apart should they share a folder after all.
    return u"%1/kestrin-%2-%3.socket"_s.arg(folder).arg(::getuid()).arg(port);
}

bool SingleInstance::listen(const QString& path, InstanceCall::Heard heard) {
    const std::optional<LocalSocketAddress> address =
        LocalSocketAddress::of(QFile::encodeName(path).toStdString());
    if (!address)
        return false;
    m_heard = std::move(heard);
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.isValid())
        return false;
    ::unlink(address->address.sun_path); // what a crashed Kestrin left; a live one answered before
    if (::bind(listener.get(), address->get(), address->length) != 0)
        return false;
    // Only this user may connect; its folder already keeps everyone else out.
    if (::chmod(address->address.sun_path, S_IRUSR | S_IWUSR) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0) {
        ::unlink(address->address.sun_path);
        return false;
    }
    m_path = path;
    m_listener = std::move(listener);
    m_incoming = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    connect(m_incoming.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
    return true;
}

SingleInstance::~SingleInstance() {
    if (m_listener.isValid())
        ::unlink(QFile::encodeName(m_path).constData());
}

void SingleInstance::acceptCallers() {
    for (;;) {
        UniqueFd caller(::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!caller.isValid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: no one else is waiting
        }
        // Another account's caller, or one too many, is let go at once.
        if (m_callers >= maxCallers || !peerIsThisUser(caller.get()))
            continue;
        auto* const call = new InstanceCall(std::move(caller), callerTime, answerTime, m_heard, this);
        ++m_callers;
        connect(call, &QObject::destroyed, this, [this] { --m_callers; });
    }
}

} // namespace corvane
