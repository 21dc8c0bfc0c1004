/*
 * Runs unzip as a child process with all three standard streams on the null device, then awaits
 * through QCoro first its start and then its end within `timeLimit`. The outcome becomes one of
 * three messages. In every case the process object is handed to releaseUntilFinished, after a kill
 * if it overran.
 */
#include "Unzip.h"

#include <corvane/process/ProcessRelease.h>

#include <QProcess>
#include <qcoroprocess.h>

#include <memory>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::expected<void, QString>> runUnzip(QString program, QStringList arguments,
                                                   std::chrono::milliseconds timeLimit) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    auto running = qCoro(process.get());
    const bool started = co_await running.waitForStarted();
    // Short-circuits, so a process that never started is not waited for and counts as not
    // finished.
    const bool finished = started && co_await running.waitForFinished(timeLimit);
    const bool succeeded =
        finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // Only a process that started and overran is killed.
    if (started && !finished)
        process->kill();
    releaseUntilFinished(std::move(process));
    if (!started)
        co_return std::unexpected(u"unzip could not be started."_s);
    if (!succeeded)
        co_return std::unexpected(finished ? u"unzip could not expand the archive."_s
                                           : u"unzip took too long and was stopped."_s);
    co_return std::expected<void, QString>{};
}

} // namespace corvane
