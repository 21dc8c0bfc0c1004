// Measures what the foundation promises but no test times: how many pauses a quit waits for a server
// that exits promptly on SIGTERM, and how long a port probe of a closed loopback port takes.
#include <corvane/supervision/ServerSupervisor.h>

#include <corvane/process/QProcessLauncher.h>
#include <corvane/sockets/SocketPortProbe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <qcorotimer.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvane;

namespace {

// Answers every probe with free, whatever port is asked, so the supervisor is never told a port is
// already in use.
class FreePort final : public PortProbe {
public:
    bool isBusy(int) override { return false; }
};

void quitWithPromptServer(int rounds) {
    std::vector<int> pauses;
    std::vector<qint64> millis;
    for (int round = 0; round < rounds; ++round) {
        const QTemporaryDir dir;
        int count = 0;
        ServerSupervisor supervisor(std::make_shared<FreePort>(), std::make_shared<QProcessLauncher>(),
                                    CrashRestarts::standard(), [&count]() -> QCoro::Task<> {
                                        // Each pause the supervisor asks for is counted and then
                                        // really sleeps one check interval. The count runs from
                                        // construction on, so it includes every pause the quit
                                        // waited through.
                                        ++count;
                                        co_await QCoro::sleepFor(ServerSupervisor::checkInterval);
                                    });
        supervisor.start(
            ServerLaunchPlan{.executable = QStringLiteral(FIXTURE_SERVER),
                             .arguments = {QStringLiteral("serve"), dir.path()},
                             .workingDirectory = dir.path(),
                             .environment = {{QStringLiteral("PATH"), QStringLiteral("/usr/bin")}},
                             .logFile = dir.filePath(QStringLiteral("server.log"))});
        // Waits until the fixture server writes its ready file, so each round times the stop of a
        // running server and not the end of its start. Events are processed meanwhile, up to 10 ms
        // per turn, so the supervisor's coroutines keep running.
        while (!QFileInfo::exists(dir.filePath(QStringLiteral("ready"))))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QElapsedTimer clock;
        clock.start();
        // waitFor runs the event loop until the stop task completes, so the elapsed time covers
        // the whole quit.
        QCoro::waitFor(supervisor.stopAndWait());
        millis.push_back(clock.elapsed());
        pauses.push_back(count);
    }
    // rounds must be above zero: with no rounds, max_element and min_element return end, which is
    // dereferenced here.
    std::printf("stopAndWait, prompt server, %d rounds: pauses max %d, min %d; wall time max %lld ms\n",
                rounds, *std::max_element(pauses.begin(), pauses.end()),
                *std::min_element(pauses.begin(), pauses.end()),
                static_cast<long long>(*std::max_element(millis.begin(), millis.end())));
}

void probeClosedPort(int calls) {
    QTcpServer server;
    // With no port given, the system picks a free one. Closing at once leaves a real port with no
    // listener on it.
    server.listen(QHostAddress::LocalHost);
    const int port = server.serverPort();
    server.close(); // a port that was just in use and is now closed
    SocketPortProbe probe;
    std::vector<qint64> nanos;
    nanos.reserve(static_cast<size_t>(calls));
    for (int call = 0; call < calls; ++call) {
        QElapsedTimer clock;
        clock.start();
        if (probe.isBusy(port))
            std::printf("unexpected: port %d busy\n", port);
        nanos.push_back(clock.nsecsElapsed());
    }
    // Sorted so that indexes read order statistics. With 10000 calls the p99 is the value at index
    // 10000*99/100 = 9900, and back() is the slowest call.
    std::sort(nanos.begin(), nanos.end());
    double total = 0;
    for (const qint64 n : nanos)
        total += static_cast<double>(n);
    std::printf("SocketPortProbe::isBusy, closed port, %d calls: mean %.1f us, p99 %.1f us, max %.1f us\n",
                calls, total / calls / 1000.0, static_cast<double>(nanos[nanos.size() * 99 / 100]) / 1000.0,
                static_cast<double>(nanos.back()) / 1000.0);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    quitWithPromptServer(10);
    probeClosedPort(10000);
    return 0;
}
