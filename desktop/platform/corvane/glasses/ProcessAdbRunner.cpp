/*
 * Runs one adb command as a child QProcess. The awaiting coroutine resumes with the merged output
 * and exit code, or with an error. Three handlers share one OneShot result: the one for a finished
 * process, the one for a failure to start, and the one for the time limit. The timer kills the
 * child only when its own set succeeds. Once a result is in, the QProcess goes to
 * releaseUntilFinished instead of being destroyed here.
 */
#include "ProcessAdbRunner.h"

#include <corvane/support/OneShot.h>

#include <corvane/process/ProcessRelease.h>

#include <QProcess>
#include <QTimer>

#include <memory>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

ProcessAdbRunner::ProcessAdbRunner(QString executable, std::chrono::milliseconds timeout)
    : m_executable(std::move(executable))
    , m_timeout(timeout) {}

QCoro::Task<std::expected<AdbResult, QString>> ProcessAdbRunner::runWithInput(AdbCommand command) {
    using Outcome = std::expected<AdbResult, QString>;
    auto process = std::make_unique<QProcess>();
    QProcess* const child = process.get();
    // The buffer is held through shared_ptr, so each handler that copies it keeps it alive.
    const auto output = std::make_shared<QByteArray>();
    OneShot<Outcome> result;

    child->setProgram(m_executable);
    child->setArguments(command.arguments);
    // With no input, stdin is the null device, so adb sees end of input at once instead of waiting
    // on an open pipe.
    if (command.input.isEmpty())
        child->setStandardInputFile(QProcess::nullDevice());
    child->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(child, &QProcess::readyReadStandardOutput, child, [child, output] {
        const QByteArray bytes = child->readAllStandardOutput();
        // Only the room left under maxOutputBytes is appended. For example, with 10 bytes of room
        // a 100-byte chunk adds 10; the pipe is still drained, so adb is never blocked.
        output->append(bytes.first(std::min(bytes.size(), maxOutputBytes - output->size())));
    });
    QObject::connect(child, &QProcess::finished, child,
                     [child, output, result](int code, QProcess::ExitStatus how) mutable {
                         // Output still buffered when finished arrives is read here, so the tail
                         // is kept.
                         const QByteArray rest = child->readAllStandardOutput();
                         output->append(rest.first(std::min(rest.size(), maxOutputBytes - output->size())));
                         if (how == QProcess::NormalExit)
                             result.set(AdbResult{QString::fromUtf8(*output), code});
                         else
                             result.set(std::unexpected(u"adb ended abnormally."_s));
                     });
    QObject::connect(child, &QProcess::errorOccurred, child,
                     [child, result](QProcess::ProcessError error) mutable {
                         // After a crash, finished still fires and reports it through its exit
                         // status. FailedToStart emits no finished, so it must set the result
                         // here.
                         if (error == QProcess::FailedToStart)
                             result.set(std::unexpected(child->errorString()));
                     });
    QTimer limit;
    limit.setSingleShot(true);
    // With the default of 120000 ms the message reads "120 seconds".
    const QString tooLong = u"adb did not finish within %1 seconds."_s.arg(m_timeout.count() / 1000.0);
    QObject::connect(&limit, &QTimer::timeout, child, [child, result, tooLong]() mutable {
        // The kill happens only if the timeout was the first outcome set.
        if (result.set(std::unexpected(tooLong)))
            child->kill();
    });

    child->start();
    if (!command.input.isEmpty()) {
        child->write(command.input);
        // Closing the write channel sends adb end of file once the input is queued.
        child->closeWriteChannel(); // once written
    }
    limit.start(m_timeout);
    Outcome outcome = co_await result;
    // After a kill the process may still be running, so ownership passes on rather than ending
    // here.
    releaseUntilFinished(std::move(process));
    co_return outcome;
}

} // namespace corvane
