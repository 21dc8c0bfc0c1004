#pragma once

#include <corvane/support/UniqueFd.h>

#include <corvane/instance/InstanceAnswer.h>
#include <corvane/instance/InstanceRequest.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>

namespace corvane {

// One caller on the single-instance socket, from its request to the last line of the answer. It has
// `callerTime` to say its request and, once heard, the answer time for its command; a caller that goes
// quiet, hangs up, asks too much or cannot take its answer is let go, and the call deletes itself.
class InstanceCall : public QObject {
    Q_OBJECT
public:
    using Heard = std::function<void(const InstanceRequest&, InstanceCall&)>;

    InstanceCall(UniqueFd caller, std::chrono::milliseconds callerTime, std::chrono::milliseconds answerTime,
                 Heard heard, QObject* parent);

    // Says what is under way, keeping the caller.
    void say(const QString& progress);
    // The answer's last line; the caller is let go after it.
    void answer(const InstanceAnswer& answer);

private:
    void readRequest();
    void send(const QByteArray& line);
    void hangUp();

    UniqueFd m_caller;
    QSocketNotifier m_readable;
    QTimer m_limit;
    std::chrono::milliseconds m_answerTime;
    Heard m_heard;
    InstanceRequestReader m_reader;
    bool m_heardRequest = false;
};

} // namespace corvane
