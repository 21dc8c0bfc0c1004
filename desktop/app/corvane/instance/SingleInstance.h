#pragma once

#include <corvane/support/UniqueFd.h>

#include <corvane/instance/InstanceCall.h>

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <chrono>
#include <memory>

namespace corvane {

// One Kestrin per user and port. The first listens on a local socket in a folder only this user can
// enter (the session's runtime folder, else a private one in the user's cache); a later `kestrin` asks
// it to show itself, or one of the commands a shell may give, and leaves the server alone. A socket
// left behind by a Kestrin that crashed answers nobody and is replaced. Both ends talk only to a
// process of the same user: another account's listener is not taken for a running Kestrin, nor its
// callers obeyed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // How many callers may wait at once, how long each may take to say why it came, and how long a
    // command may then keep its caller (a quit or a restart of the server, with room to spare).
    static constexpr int maxCallers = 8;
    static constexpr std::chrono::milliseconds callerTime{1000};
    static constexpr std::chrono::milliseconds answerTime{80'000};

    // The socket of the Kestrin for `port` of this user; empty when no private folder could be had.
    static QString socketPath(int port);

    // Listens at `path`, handing each request heard to `heard`. Fails (false) only when the socket
    // cannot be made; Kestrin then runs without the guard.
    bool listen(const QString& path, InstanceCall::Heard heard);

    // Stops listening and takes its socket away.
    ~SingleInstance() override;

private:
    void acceptCallers();

    QString m_path;
    UniqueFd m_listener;
    std::unique_ptr<QSocketNotifier> m_incoming;
    InstanceCall::Heard m_heard;
    int m_callers = 0;
};

} // namespace corvane
