// The kestrin binary end to end, in its terminal face, with the reference server of this checkout:
// a temporary HOME, a free port and the admin secret copied to a file for the test.

#include "support/KestrinProcess.h"
#include "support/ReferenceServer.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"

#include <corvane/setup/SetupClient.h>
#include <corvane/shell/Environment.h>

#include <corvane/sockets/SocketHTTPTransport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <qcorotask.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

namespace {

std::expected<SetupInfo, SetupClientError> loadSetup(int port, std::optional<LocalAdminSecret> secret) {
    return QCoro::waitFor(
        SetupClient(std::make_shared<SocketHTTPTransport>(), port, std::move(secret)).load());
}

// An application folder around the built kestrin, with a glasses app inside and its version and build
// in Info.json. Answers the path of its kestrin.
QString bundleWithGlassesApp(const QString& folder) {
    QDir(folder).mkpath(u"Contents/Resources"_s);
    const QString binary = placePrograms(folder);
    QFile info(folder + u"/Contents/Info.json"_s);
    info.open(QIODevice::WriteOnly);
    info.write(R"({"CFBundleIdentifier": "com.mossgate.corvane.mac", "CVGlassesAppVersion": "1.3",
                   "CVGlassesAppBuild": "13"})");
    QFile apk(folder + u"/Contents/Resources/corvane-glasses.apk"_s);
    apk.open(QIODevice::WriteOnly);
    apk.write(QByteArray(4096, 'k'));
    return binary;
}

// Puts the fake adb (a pair of glasses on the other end) where Android Studio's would be in `home`,
// playing the glasses as `mode` says.
void plugInFakeGlasses(const QString& home, const QString& mode) {
    const QString tools = home + u"/Android/Sdk/platform-tools"_s;
    QDir().mkpath(tools);
    for (const QString& name : {u"adb"_s, u"glasses.js"_s})
        QFile::copy(QStringLiteral(REPO_ROOT "/desktop/tests/support/fixtures/fake_adb/") + name,
                    tools + u'/' + name);
    QFile::setPermissions(tools + u"/adb"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile modeFile(tools + u"/mode"_s);
    modeFile.open(QIODevice::WriteOnly);
    modeFile.write(mode.toUtf8());
}

} // namespace

class TestKestrinEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheServerAndStopsItOnSigterm() {
        const int port = freeLoopbackPort();
        Kestrin kestrin(port);
        const qint32 firstPid = kestrin.serverPid();
        QVERIFY2(firstPid > 0, qPrintable(kestrin.output()));

        const auto secret = LocalAdminSecret::fromHex(QString::fromLatin1(contentOf(kestrin.secretPath())));
        QVERIFY(secret);
        QTRY_VERIFY_WITH_TIMEOUT(loadSetup(port, secret).has_value(), 10000);
        QCOMPARE(loadSetup(port, secret)->port, port);
        QCOMPARE(loadSetup(port, std::nullopt).error(),
                 SetupClientError(SetupClientError::Refused{u"This request needs Kestrin’s admin key."_s}));

        // The secret reached the server on its standard input, never through its environment.
        const QByteArray environment = contentOf(u"/proc/%1/environ"_s.arg(firstPid));
        QVERIFY(environment.contains("CORVANE_SECRETS_ON_STDIN=1"));
        QVERIFY(!environment.contains(secret->hex().toLatin1()));

        // The terminal face carries none of the toolkit's libraries, and no network library before it
        // fetches from the internet: its own server it reaches over a plain socket.
        const QByteArray mapped = contentOf(u"/proc/%1/maps"_s.arg(kestrin.process().processId()));
        QVERIFY(mapped.contains("libQt6Core"));
        for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6Network", "kestrin-network"})
            QVERIFY2(!mapped.contains(library), library);

        // A server that dies is started again.
        ::kill(firstPid, SIGKILL);
        const qint32 secondPid = kestrin.serverPid(firstPid);
        QVERIFY2(secondPid > 0 && secondPid != firstPid, qPrintable(kestrin.output()));
        QTRY_VERIFY_WITH_TIMEOUT(loadSetup(port, secret).has_value(), 10000);

        // SIGTERM is the held quit: the server stops first, then kestrin exits cleanly.
        QElapsedTimer clock;
        clock.start();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        qInfo("SIGTERM to exit: %lld ms", clock.elapsed());
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(kestrin.process().exitCode(), 0);
        QVERIFY(!processAlive(secondPid));
        QVERIFY(portIsFree(port));
    }

    // As the package's systemd user service runs it: its command line, nothing on its standard input
    // and the output going to the journal. It keeps the server, prints plain lines without escapes,
    // carriage returns or a countdown, and quits cleanly on SIGTERM within the unit's stop time.
    void asTheUserServiceRunsIt() {
        QStringList command;
        QFile unit(QStringLiteral(REPO_ROOT "/packaging/kestrin.service"));
        QVERIFY(unit.open(QIODevice::ReadOnly));
        int stopSeconds = 0;
        for (const QByteArray& line : unit.readAll().split('\n')) {
            if (line.startsWith("ExecStart="))
                command = QString::fromUtf8(line.mid(10)).split(u' ', Qt::SkipEmptyParts);
            if (line.startsWith("TimeoutStopSec="))
                stopSeconds = line.mid(15).toInt();
        }
        QCOMPARE(command.value(0), u"/usr/bin/kestrin"_s);
        QVERIFY(stopSeconds > 12); // room for the held quit
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, {{u"CORVANE_SUPPRESS_WELCOME"_s, u"1"_s}}, command.mid(1),
                        KestrinInput::nullDevice);
        const qint32 server = kestrin.serverPid();
        QVERIFY2(server > 0, qPrintable(kestrin.output()));
        QVERIFY(kestrin.sees(u"Kestrin is only answering this computer"_s));
        // Idle for a while, once the first reads are answered: still serving, and nothing more printed
        // (no countdown, no reads going on by themselves).
        QTest::qWait(1000);
        const qsizetype printed = kestrin.drain().size();
        QTest::qWait(2500);
        QVERIFY(processAlive(server));
        QVERIFY2(kestrin.drain().size() == printed, qPrintable(kestrin.output().mid(printed - 300)));
        QVERIFY2(!kestrin.output().contains(u'\r') && !kestrin.output().contains(u'\x1b'),
                 qPrintable(kestrin.output()));

        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(stopSeconds * 1000));
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(kestrin.process().exitCode(), 0);
        QVERIFY(!processAlive(server));
        QVERIFY(portIsFree(port));
    }

    // A SIGTERM while the models are still being built, long before the event loop runs, is the held
    // quit like any other, never the default action that would end kestrin at once. The settings file
    // is a FIFO here: kestrin waits on it while it builds the server's model, until the test writes.
    void aSigtermWhileStartingIsTheHeldQuit() {
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, [](const QString& home) {
            QVERIFY(QDir(home).mkpath(u".config/Kestrin"_s));
            QVERIFY(::mkfifo(QFile::encodeName(home + u"/.config/Kestrin/Kestrin.conf"_s).constData(),
                             0600) == 0);
        });
        const QByteArray settings = QFile::encodeName(kestrin.home() + u"/.config/Kestrin/Kestrin.conf"_s);
        // Opening the writing end succeeds once kestrin waits at the reading end.
        int writer = -1;
        QElapsedTimer waited;
        waited.start();
        while ((writer = ::open(settings.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
               waited.elapsed() < 10000)
            QThread::msleep(5);
        QVERIFY2(writer >= 0, "kestrin never opened its settings");
        kestrin.terminate();
        QTest::qWait(100); // time for a signal with the default action to end kestrin
        ::close(writer);   // kestrin reads no settings and goes on
        QTRY_COMPARE_WITH_TIMEOUT(kestrin.process().state(), QProcess::NotRunning, 13000);
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(kestrin.process().exitCode() == 0, kestrin.process().readAll().constData());
        QVERIFY(portIsFree(port));
    }

    // Set up end to end in the terminal, against the reference server: a folder by path (a wrong one
    // said in the server's words), folder access declined, a Claude key read from the next line, the
    // phone skipped, and the finish stored so that the next start shows no setup.
    void theWelcomeCanBeDoneInTheTerminal() {
        const int port = freeLoopbackPort();
        QTemporaryDir projects;
        QVERIFY(QDir(projects.path()).mkpath(u"kestrin"_s));
        Kestrin kestrin(port, {}, {}, {u"--headless"_s}, KestrinInput::typed);
        QVERIFY2(kestrin.serverPid() > 0, qPrintable(kestrin.output()));
        QVERIFY2(kestrin.sees(u"Setup · Step 1 of 3 · Where should the AI work?"_s),
                 qPrintable(kestrin.output()));
        QVERIFY(kestrin.sees(u"Kestrin is only answering this computer"_s)); // the server answers by now

        QVERIFY(kestrin.type("folder /nowhere/at/all"));
        QVERIFY2(kestrin.sees(u"There is no folder at /nowhere/at/all."_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("folder " + QFile::encodeName(projects.path())));
        QVERIFY2(kestrin.sees(u"Project folder: "_s + QFileInfo(projects.path()).canonicalFilePath()),
                 qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("decline"));
        QVERIFY2(kestrin.sees(u"Step 2 of 3 · Sign into your AI"_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("claude"));
        QVERIFY(kestrin.sees(u"Anthropic API key (not shown), then Enter: "_s));
        QVERIFY(kestrin.type("sk-ant-e2e-0123456789abcdef"));
        QVERIFY2(kestrin.sees(u"Step 3 of 3 · Connect your phone"_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.output().contains(u"  AI         CLAUDE"_s));
        // The server keeps both: the folder as it resolved it, the key as it was typed.
        const QByteArray state = contentOf(kestrin.home() + u"/.local/share/corvane/state.json"_s);
        QVERIFY2(state.contains(QFile::encodeName(QFileInfo(projects.path()).canonicalFilePath())),
                 state.constData());
        QVERIFY(state.contains("sk-ant-e2e-0123456789abcdef"));
        QVERIFY(kestrin.type("skip"));
        QVERIFY2(kestrin.sees(u"Still to do: pair your phone. (back to go back)"_s),
                 qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("finish"));
        QTRY_VERIFY_WITH_TIMEOUT(
            contentOf(kestrin.home() + u"/.config/Kestrin/Kestrin.conf"_s).contains("welcomeCompleted=true"),
            10000);
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);

        // A finished setup is not shown again.
        const QByteArray settings = contentOf(kestrin.home() + u"/.config/Kestrin/Kestrin.conf"_s);
        Kestrin again(freeLoopbackPort(), [&](const QString& home) {
            QVERIFY(QDir(home).mkpath(u".config/Kestrin"_s));
            QFile file(home + u"/.config/Kestrin/Kestrin.conf"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        });
        QVERIFY2(again.serverPid() > 0, qPrintable(again.output()));
        QVERIFY(!again.output().contains(u"Setup · "_s));
        again.terminate();
        QVERIFY(again.process().waitForFinished(13000));
        QCOMPARE(again.process().exitCode(), 0);
    }

    // An agent's mode changed in the terminal lands in the server's state file; a change the server
    // cannot save rolls back on screen, with the problem said.
    void theAgentsModesChangeFromTheTerminal() {
        Kestrin kestrin(freeLoopbackPort(), {}, {{u"CORVANE_SUPPRESS_WELCOME"_s, u"1"_s}}, {u"--headless"_s},
                        KestrinInput::typed);
        QVERIFY2(kestrin.serverPid() > 0, qPrintable(kestrin.output()));
        QVERIFY(kestrin.sees(u"Kestrin is only answering this computer"_s)); // the server answers by now
        QVERIFY(kestrin.type("agents"));
        QVERIFY2(kestrin.sees(u"  Codex:  Ask first. Looks at files freely"_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("agent codex danger_full"));
        QVERIFY2(kestrin.sees(u"  Codex:  Danger — no sandbox. No approvals"_s),
                 qPrintable(kestrin.output()));
        const QString statePath = kestrin.home() + u"/.local/share/corvane/state.json"_s;
        QCOMPARE(QJsonDocument::fromJson(contentOf(statePath))[u"approval"_s][u"codex"_s].toString(),
                 u"danger_full"_s);

        // The state file made a folder: the server cannot save, and says so.
        QVERIFY(QFile::remove(statePath));
        QVERIFY(QDir().mkpath(statePath));
        QVERIFY(kestrin.type("agent claude read_only"));
        QVERIFY2(kestrin.sees(u"That change didn't take. The settings shown are the ones in effect."_s),
                 qPrintable(kestrin.output()));
        const QString shown = kestrin.output().section(u"Agents ·"_s, -1);
        QVERIFY2(shown.contains(u"  Claude: Ask first."_s), qPrintable(shown));
        QVERIFY(shown.contains(u"  Codex:  Danger — no sandbox."_s));
        QVERIFY(QDir(statePath).removeRecursively());

        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

    // The glasses set up from the terminal with a fake adb playing them: the real application and the
    // reference server go from "PLUG IN" to the setup's last word; once ready, the glasses have
    // connected with their key and the server has seen them.
    void theGlassesAreSetUpFromTheTerminal_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("seen"); // in this order
        QTest::newRow("a first setup")
            << u"glasses"_s
            << QStringList{u"Glasses · INSTALLING · Putting Kestrin on your glasses…"_s,
                           u"Glasses · CONNECTING"_s, u"Glasses · READY · Your glasses are ready."_s};
        QTest::newRow("installed by hand: repaired")
            << u"installed-by-hand"_s
            << QStringList{u"Glasses · REPAIRING"_s, u"Glasses · READY · Your glasses are ready."_s};
        QTest::newRow("not trusted yet")
            << u"unauthorized"_s
            << QStringList{u"Glasses · NEEDS YOU · Your glasses haven't let this computer in yet."_s};
        QTest::newRow("kept out by the USB rules")
            << u"no-permissions"_s
            << QStringList{
                   u"Glasses · NEEDS YOU · This computer doesn't let Kestrin talk to your glasses over "
                   u"the cable yet."_s};
        QTest::newRow("offline")
            << u"offline"_s
            << QStringList{u"Glasses · NEEDS YOU · Your glasses are connected but not answering."_s};
        QTest::newRow("a phone")
            << u"phone"_s
            << QStringList{u"Glasses · NEEDS YOU · What's plugged in doesn't look like your glasses."_s};
        QTest::newRow("install refused")
            << u"refuse-install"_s << QStringList{u"Glasses · PROBLEM · Your glasses turned the app down."_s};
    }
    void theGlassesAreSetUpFromTheTerminal() {
        QFETCH(QString, mode);
        QFETCH(QStringList, seen);
        QTemporaryDir application;
        const QString binary = bundleWithGlassesApp(application.path());
        const int port = freeLoopbackPort();
        Kestrin kestrin(
            port, [&](const QString& home) { plugInFakeGlasses(home, mode); },
            {{u"CORVANE_SUPPRESS_WELCOME"_s, u"1"_s}}, {u"--headless"_s}, KestrinInput::typed, binary);
        const qint32 firstServer = kestrin.serverPid();
        QVERIFY2(firstServer > 0, qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("h")); // the glasses reach the server over the home network
        QVERIFY2(kestrin.serverPid(firstServer) > 0, qPrintable(kestrin.output()));
        // Started is not yet answering: the phone's dialling line shows once the new server has said
        // where it can be reached.
        QVERIFY2(kestrin.sees(u"Type this into Kestrin on your phone"_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("glasses"));
        QVERIFY2(kestrin.sees(u"Glasses · PLUG IN · Set up your glasses"_s), qPrintable(kestrin.output()));
        QVERIFY(kestrin.type("glasses setup"));
        qsizetype from = 0;
        for (const QString& words : seen) {
            QVERIFY2(kestrin.sees(words, 30000), qPrintable(kestrin.output()));
            const qsizetype at = kestrin.output().indexOf(words, from);
            QVERIFY2(at >= from, qPrintable(words));
            from = at;
        }
        if (seen.last().contains(u"READY"_s)) {
            const QJsonArray devices = QJsonDocument::fromJson(contentOf(
                kestrin.home() + u"/.local/share/corvane/state.json"_s))[u"devices"_s]
                                           .toArray();
            QCOMPARE(devices.size(), 1);
            QCOMPARE(devices[0][u"name"_s].toString(), u"Glasses"_s);
            QVERIFY(devices[0][u"lastSeenAt"_s].isString());
            QVERIFY(contentOf(kestrin.home() + u"/.config/Kestrin/Kestrin.conf"_s)
                        .contains("glassesKeysBySerial"));
        }
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

    // A DISPLAY left over from elsewhere (nobody serves it) leads to the terminal, not to Qt giving up.
    void aStaleDisplayMeansTheTerminal() {
        const int port = freeLoopbackPort();
        // With DISPLAY set and no session bus address, libdbus tries to launch a bus for that display,
        // and leaks as it fails; a bus address that leads nowhere keeps it from trying.
        Kestrin kestrin(
            port, {},
            {{u"DISPLAY"_s, u":59321"_s}, {u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s}},
            {} /* no --headless: kestrin decides */);
        QVERIFY2(kestrin.serverPid() > 0, qPrintable(kestrin.output()));
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

    // A second kestrin for the same user and port asks the first to show itself and leaves: one
    // line, status 0, and still exactly the first one's server.
    void aSecondKestrinShowsTheFirstAndLeaves() {
        const int port = freeLoopbackPort();
        // One session of one user: both find the socket in the same runtime folder (each has a home of
        // its own here).
        QTemporaryDir runtime;
        QVERIFY(
            QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const corvane::Environment session{{u"XDG_RUNTIME_DIR"_s, runtime.path()}};
        Kestrin first(port, {}, session);
        const qint32 serverPid = first.serverPid();
        QVERIFY2(serverPid > 0, qPrintable(first.output()));
        Kestrin second(port, {}, session);
        QVERIFY(second.process().waitForFinished(10000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        const QString said = QString::fromUtf8(second.process().readAll()).trimmed();
        QCOMPARE(
            said,
            u"Kestrin is already running, in a terminal without a panel; it has read the server’s status "
            u"again."_s);
        QVERIFY(processAlive(serverPid));
        QCOMPARE(first.process().state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.process().waitForFinished(13000));
        QCOMPARE(first.process().exitCode(), 0);
    }

    void aSecondInstanceSaysThePortIsBusy() {
        const int port = freeLoopbackPort();
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
        Kestrin kestrin(port);
        const QString busy = u"Port %1 is already in use. Kestrin did not start a second server."_s.arg(port);
        QVERIFY2(!kestrin.waitFor(QRegularExpression(QRegularExpression::escape(busy))).isEmpty(),
                 qPrintable(kestrin.output()));
        QVERIFY(kestrin.output().contains(u"Kestrin PROBLEM"_s));
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

    void aKilledKestrinLeavesNoServerBehind() {
        const int port = freeLoopbackPort();
        Kestrin kestrin(port);
        const qint32 serverPid = kestrin.serverPid();
        QVERIFY2(serverPid > 0, qPrintable(kestrin.output()));
        ::kill(static_cast<pid_t>(kestrin.process().processId()), SIGKILL);
        QVERIFY(kestrin.process().waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(serverPid), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(portIsFree(port), 5000);

        // The socket the killed one left behind answers nobody and does not keep the next one out.
        Kestrin next(port);
        QVERIFY2(next.serverPid() > 0, qPrintable(next.output()));
    }
};

QTEST_GUILESS_MAIN(TestKestrinEndToEnd)
#include "tst_KestrinEndToEnd.moc"
