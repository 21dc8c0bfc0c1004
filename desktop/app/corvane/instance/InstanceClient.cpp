/*
 * Talks to the running Kestrin over its Unix socket, from connecting to the last line of the
 * answer. `ask` turns the path into an address, connects a non-blocking socket within
 * `connectTime` and checks that the peer is this user. It then writes the request line and reads
 * newline-ended lines until the last one, passing the message of each earlier line to `progress`.
 * Every way out is one `Failure` alternative.
 */
#include "InstanceClient.h"

#include <corvane/support/UniqueFd.h>

#include <corvane/instance/LocalSocketAddress.h>
#include <corvane/instance/PeerUser.h>
#include <corvane/sockets/SocketConnect.h>

#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace corvane::InstanceClient {

namespace {

using Clock = std::chrono::steady_clock;

// Resumes after each partial send. EINTR is retried; EAGAIN waits on `readyBefore` for POLLOUT
// until the deadline; any other error answers false. MSG_NOSIGNAL makes a peer that has gone
// return an error rather than raise SIGPIPE.
bool sendAll(int descriptor, const QByteArray& bytes, Clock::time_point deadline) {
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t sent = ::send(descriptor, bytes.constData() + written,
                                    static_cast<std::size_t>(bytes.size() - written), MSG_NOSIGNAL);
        if (sent >= 0)
            written += sent;
        else if (errno != EINTR &&
                 !((errno == EAGAIN || errno == EWOULDBLOCK) && readyBefore(descriptor, POLLOUT, deadline)))
            return false;
    }
    return true;
}

} // namespace

std::expected<InstanceAnswer, Failure> ask(const QString& path, const InstanceRequest& request,
                                           std::chrono::milliseconds within,
                                           const std::function<void(const QString&)>& progress) {
    const std::optional<LocalSocketAddress> address =
        LocalSocketAddress::of(QFile::encodeName(path).toStdString());
    // A path that makes no address, a failed socket, a failed connect and a peer of another user
    // are all reported as `NotRunning`.
    if (!address)
        return std::unexpected(NotRunning{});
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // A listener whose queue is full makes a caller wait; it waits no longer than the connect time.
    if (!socket.isValid() || !connectWithin(socket.get(), address->get(), address->length, connectTime) ||
        !peerIsThisUser(socket.get()))
        return std::unexpected(NotRunning{});
    // The deadline starts after the connect, so `within` bounds the write and every read but not
    // the connect time.
    const Clock::time_point deadline = Clock::now() + within;
    // A listener that hung up before taking the request is one from before these commands, which reads a
    // few bytes and goes.
    if (!sendAll(socket.get(), request.line(), deadline))
        return std::unexpected(SaidNothing{});

    QByteArray received;
    bool heardAnything = false;
    // Each pass first uses up every complete line already received, then waits for more bytes.
    for (;;) {
        qsizetype end = 0;
        while ((end = received.indexOf('\n')) >= 0) {
            const QByteArray line = received.left(end);
            received.remove(0, end + 1);
            std::expected<InstanceAnswer, QString> answer = InstanceAnswer::read(line);
            if (!answer)
                return std::unexpected(Unreadable{answer.error()});
            if (answer->isLast())
                return *std::move(answer);
            if (progress)
                progress(answer->message);
        }
        // After the draining, `received` holds only an unfinished line, so this limits a single
        // line's length.
        if (received.size() > InstanceAnswer::maxLength)
            return std::unexpected(
                Unreadable{QStringLiteral("Its answer is far longer than any Kestrin writes.")});
        if (!readyBefore(socket.get(), POLLIN, deadline))
            return std::unexpected(TooSlow{});
        char bytes[4096];
        const ssize_t count = ::recv(socket.get(), bytes, sizeof bytes, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // A count of 0 is the peer closing. Any byte at all, even part of a line, makes that
        // `HungUp` rather than `SaidNothing`.
        if (count <= 0)
            return heardAnything ? std::unexpected(Failure(HungUp{}))
                                 : std::unexpected(Failure(SaidNothing{}));
        heardAnything = true;
        received.append(bytes, count);
    }
}

} // namespace corvane::InstanceClient
