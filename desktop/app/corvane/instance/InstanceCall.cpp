#include "InstanceCall.h"

#include <cerrno>
#include <sys/socket.h>

namespace corvane {

InstanceCall::InstanceCall(UniqueFd caller, std::chrono::milliseconds callerTime,
                           std::chrono::milliseconds answerTime, Heard heard, QObject* parent)
    : QObject(parent)
    , m_caller(std::move(caller))
    , m_readable(m_caller.get(), QSocketNotifier::Read)
    , m_answerTime(answerTime)
    , m_heard(std::move(heard)) {
    connect(&m_readable, &QSocketNotifier::activated, this, &InstanceCall::readRequest);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &InstanceCall::hangUp);
    m_limit.start(callerTime);
}

void InstanceCall::readRequest() {
    char bytes[InstanceRequest::maxLength];
    ssize_t received = 0;
    while ((received = ::recv(m_caller.get(), bytes, sizeof bytes, 0)) < 0 && errno == EINTR) {
    }
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // The caller went away (or broke the connection): whatever its command was waiting for is dropped.
    // Nothing more is asked once the request was heard.
    if (received <= 0 || m_heardRequest) {
        hangUp();
        return;
    }
    const InstanceRequestReader::Result result = m_reader.append(QByteArrayView(bytes, received));
    if (std::holds_alternative<InstanceRequestReader::Waiting>(result))
        return;
    if (std::holds_alternative<InstanceRequestReader::TooLong>(result)) {
        hangUp();
        return;
    }
    const auto& request = std::get<std::expected<InstanceRequest, QString>>(result);
    if (!request) {
        answer(InstanceAnswer::done(2, request.error()));
        return;
    }
    m_heardRequest = true;
    m_limit.start(m_answerTime);
    m_heard(*request, *this);
}

void InstanceCall::say(const QString& progress) {
    if (m_caller.isValid())
        send(InstanceAnswer::progress(progress).line());
}

void InstanceCall::answer(const InstanceAnswer& answer) {
    if (!m_caller.isValid())
        return; // answered already, or the caller went
    send(answer.line());
    hangUp();
}

// A line is a few hundred bytes, which an empty socket buffer always takes: a caller that has not read
// what came before is not waited for.
void InstanceCall::send(const QByteArray& line) {
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t sent = ::send(m_caller.get(), line.constData() + written,
                                    static_cast<std::size_t>(line.size() - written), MSG_NOSIGNAL);
        if (sent > 0) {
            written += sent;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            hangUp();
            return;
        }
    }
}

void InstanceCall::hangUp() {
    m_readable.setEnabled(false);
    m_limit.stop();
    m_caller.reset();
    deleteLater();
}

} // namespace corvane
