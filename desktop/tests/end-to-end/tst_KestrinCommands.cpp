// Kestrin's commands from a shell, run as a person runs them from another terminal: one kestrin keeps
// the server of this checkout (in the terminal, then in a tray on a virtual display), and each command
// is a second kestrin of the same user and port, whose output and exit status are checked.

#include "support/KestrinProcess.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long Kestrin may take to start its server under the sanitizers on a busy machine.
constexpr int serverStartMs = 60000;

// What a finished command left behind. The exit code is -1 when the process did not end normally.
// json() reads standard output as one JSON document; empty or non-object output gives an empty
// object, so the checks on it fail rather than crash.
struct Said {
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
    QJsonObject json() const { return QJsonDocument::fromJson(output.toUtf8()).object(); }
};

// One command given as `kestrin <arguments>` with `environment`.
Said kestrinCommand(const QProcessEnvironment& environment, const QStringList& arguments) {
    // The command gets its own environment, so HOME and CORVANE_PORT point it at the Kestrin under
    // test and not at the test runner's.
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(kestrinUnderTest(), arguments);
    // Standard input gets end-of-file at once, so a command that reads it cannot wait on the test.
    command.closeWriteChannel();
    // The command has up to 100 s. After that it is killed and reaped, so no stray kestrin
    // outlives the test and its exit status reads as a crash.
    if (!command.waitForFinished(100000)) {
        command.kill();
        command.waitForFinished();
    }
    // The exit code counts only for a normal exit. A crash or kill reports -1, which no step
    // expects.
    return {command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1,
            QString::fromUtf8(command.readAllStandardOutput()),
            QString::fromUtf8(command.readAllStandardError())};
}

// What the steps share: the running Kestrin's port, and what a step learnt for a later one.
struct Run {
    // port is what status must report. process is the server pid from the latest status --json, so
    // a later step can tell a restart or see the server gone after stop. code is the last pairing
    // code, so a new one must differ and a plain read must match it.
    int port = 0;
    qint64 process = 0;
    QString code;
};

// says, with %1 replaced by the port, must appear in standard output or standard error taken
// together; an empty says skips that check. check is optional and may update the shared Run.
struct Step {
    QStringList arguments;
    int exitCode;
    QString says; // a part of what it prints, on either stream; %1 is the port
    std::function<void(const Said&, Run&)> check;
};

} // namespace

class TestKestrinCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Nothing runs: every command says so in one line and ends with 1, starting neither Kestrin nor a
    // server.
    void withNothingRunning() {
        // A free port and an empty HOME mean no Kestrin can be found for this user and port, so
        // every command meets the not-running case.
        const int port = freeLoopbackPort();
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"CORVANE_PORT"_s, QString::number(port));
        environment.insert(u"CORVANE_REPO_ROOT"_s, QStringLiteral(REPO_ROOT));
        for (const QStringList& arguments : {QStringList{u"status"_s},
                                             {u"status"_s, u"--json"_s},
                                             {u"code"_s},
                                             {u"show"_s},
                                             {u"start"_s},
                                             {u"stop"_s},
                                             {u"quit"_s},
                                             {u"network"_s, u"home"_s}}) {
            const Said said = kestrinCommand(environment, arguments);
            QCOMPARE(said.exitCode, 1);
            QCOMPARE(said.output, QString());
            QCOMPARE(said.errors, u"Kestrin is not running for you on port %1.\n"_s.arg(port));
        }
        // The port still being free shows that none of the commands started a server.
        QVERIFY(portIsFree(port));

        // A command line that names no command is refused before anything is asked.
        for (const QStringList& arguments :
             {QStringList{u"restart"_s}, {u"network"_s}, {u"show"_s, u"--json"_s}, {u"stop"_s, u"--new"_s}}) {
            // These are usage errors: restart, network without a choice, show with --json, and
            // stop with --new. Each ends with 1, with something on standard error and nothing on
            // standard output.
            const Said said = kestrinCommand(environment, arguments);
            QCOMPARE(said.exitCode, 1);
            QVERIFY2(!said.errors.isEmpty() && said.output.isEmpty(), qPrintable(said.errors));
        }
    }

    void inTheTerminal() {
        const int port = freeLoopbackPort();
        Kestrin kestrin(port);
        // The commands need a server to talk to, so the test fails here with Kestrin's output if
        // none has started.
        QVERIFY2(kestrin.serverPid() > 0, qPrintable(kestrin.output()));
        // shown is what show prints here, because a terminal Kestrin has no panel to open.
        runTheCommands(kestrin, port, u"Kestrin is already running, in a terminal without a panel"_s);
    }

    void inTheTray() {
        const VirtualDisplay display;
        QVERIFY2(!display.name().isEmpty(), "Xvfb (Debian's xvfb package) did not start a display");
        QTemporaryDir runtime;
        // The runtime directory is made owner-only, as the XDG Base Directory spec requires of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const int port = freeLoopbackPort();
        // The session bus address points at a path with nothing behind it.
        Kestrin kestrin(port, {},
                        onDesktop({{u"DISPLAY"_s, display.name()},
                                   {u"XDG_RUNTIME_DIR"_s, runtime.path()},
                                   {u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s}}),
                        {});
        // status ends with 0 only once the server answers, so this waits for the server before
        // anything else.
        QVERIFY(waitUntil([&] { return kestrinCommand(kestrin.environment(), {u"status"_s}).exitCode == 0; },
                          serverStartMs));
        // The /proc exe link shows which binary the Kestrin process now runs. It must be
        // kestrin-tray before the tray variant of the commands is checked.
        QVERIFY2(QFileInfo(u"/proc/%1/exe"_s.arg(kestrin.process().processId()))
                     .symLinkTarget()
                     .endsWith(u"/kestrin-tray"_s),
                 "Kestrin did not open its tray");
        runTheCommands(kestrin, port, u"Kestrin is already running; it has shown its panel."_s);
    }

private:
    // The commands in the order a person might give them, against `kestrin` keeping its server on `port`.
    static void runTheCommands(Kestrin& kestrin, int port, const QString& shown) {
        // isOn checks that the status JSON reports on at run.port with a live process. It then
        // records that pid for later steps to compare against.
        const auto isOn = [](const Said& said, Run& run) {
            const QJsonObject status = said.json();
            QCOMPARE(status.value(u"state"_s).toString(), u"on"_s);
            QCOMPARE(status.value(u"headline"_s).toString(), u"ON"_s);
            QCOMPARE(status.value(u"port"_s).toInt(), run.port);
            QVERIFY(status.value(u"process"_s).toInteger() > 0);
            QVERIFY(processAlive(static_cast<pid_t>(status.value(u"process"_s).toInteger())));
            run.process = status.value(u"process"_s).toInteger();
        };
        const auto goodCode = [](const Said& said, Run& run) {
            const QJsonObject code = said.json();
            // QJsonObject::keys is sorted, so this demands exactly these three keys and no others.
            QCOMPARE(code.keys(), (QStringList{u"code"_s, u"secondsLeft"_s, u"state"_s}));
            QVERIFY(!code.value(u"code"_s).toString().isEmpty());
            QVERIFY(code.value(u"secondsLeft"_s).toInt() > 0);
            // A fresh code must differ from the last one saved, which is empty before the first
            // code.
            QVERIFY(code.value(u"code"_s).toString() != run.code);
            run.code = code.value(u"code"_s).toString();
        };
        // The order matters. While the server answers only this computer, code ends with 4.
        // Switching to home restarts the server, and then a code must be asked for with --new.
        // Going back to local, stop, start and their repeats follow. The checks carry the pid and
        // code forward through Run.
        const QList<Step> steps{
            {{u"status"_s}, 0, u"Kestrin ON · PORT %1 · PROCESS"_s, {}},
            {{u"status"_s, u"--json"_s},
             0,
             u"\"state\":\"on\""_s,
             [&](const Said& said, Run& run) {
                 isOn(said, run);
                 const QJsonObject status = said.json();
                 QCOMPARE(status.value(u"network"_s).toString(), u"local"_s);
                 QCOMPARE(status.value(u"answersHomeNetwork"_s).toBool(true), false);
                 QVERIFY(!status.value(u"reach"_s).toString().isEmpty());
                 QVERIFY(status.value(u"code"_s).isNull()); // no code while the phone cannot reach it
                 // The JSON must be one compact line ending in a single newline.
                 QVERIFY(said.output.endsWith(u"}\n"_s) && said.output.count(u'\n') == 1);
             }},
            {{u"code"_s}, 4, u"only answering this computer"_s, {}},
            {{u"show"_s}, 0, shown, {}},
            {{u"network"_s, u"home"_s}, 0, u"Restarting the server…"_s, {}},
            {{u"status"_s, u"--json"_s},
             0,
             {},
             [&](const Said& said, Run& run) {
                 // The pid is kept before isOn overwrites it, so the restart shows as a new
                 // process.
                 const qint64 before = run.process;
                 isOn(said, run);
                 QVERIFY(run.process != before); // restarted for the change
                 QCOMPARE(said.json().value(u"network"_s).toString(), u"home"_s);
                 QCOMPARE(said.json().value(u"answersHomeNetwork"_s).toBool(false), true);
             }},
            {{u"code"_s}, 4, u"no pairing code right now"_s, {}},
            {{u"code"_s, u"--new"_s, u"--json"_s}, 0, {}, goodCode},
            {{u"code"_s, u"--json"_s},
             0,
             {},
             [](const Said& said, Run& run) { QCOMPARE(said.json().value(u"code"_s).toString(), run.code); }},
            {{u"code"_s},
             0,
             u", good for "_s,
             [](const Said& said, Run& run) {
                 // The human-readable form starts with the code that the JSON step before it
                 // saved.
                 QVERIFY2(said.output.startsWith(run.code), qPrintable(said.output));
             }},
            {{u"code"_s, u"--new"_s, u"--json"_s}, 0, {}, goodCode},
            {{u"network"_s, u"local"_s}, 0, u"Restarting the server…"_s, {}},
            {{u"status"_s, u"--json"_s}, 0, u"\"network\":\"local\""_s, isOn},
            {{u"stop"_s},
             0,
             u"The server is off."_s,
             [](const Said&, Run& run) {
                 // stop's check waits up to 10 s for the recorded server process to die.
                 QTRY_VERIFY_WITH_TIMEOUT(!processAlive(static_cast<pid_t>(run.process)), 10000);
             }},
            {{u"status"_s}, 3, u"Kestrin OFF"_s, {}},
            {{u"status"_s, u"--json"_s},
             3,
             u"\"state\":\"off\""_s,
             [](const Said& said, Run&) {
                 // With the server off, the status has neither a process nor a code.
                 QVERIFY(said.json().value(u"process"_s).isNull());
                 QVERIFY(said.json().value(u"code"_s).isNull());
             }},
            {{u"code"_s}, 3, {}, {}},
            {{u"stop"_s}, 0, u"The server is already off."_s, {}},
            {{u"start"_s}, 0, u"The server is on: port %1, process"_s, {}},
            {{u"start"_s}, 0, u"The server is already on"_s, {}},
            {{u"status"_s, u"--json"_s}, 0, {}, isOn},
        };
        // Once the server's setup API has answered, the readout knows how the phone reaches it.
        QVERIFY(waitUntil(
            [&] {
                // Until reach is a string, the second step's check would fail, so the steps wait
                // for it.
                return kestrinCommand(kestrin.environment(), {u"status"_s, u"--json"_s})
                    .json()
                    .value(u"reach"_s)
                    .isString();
            },
            serverStartMs));
        // Run starts with only the port; the checks fill in process and code.
        Run run{.port = port};
        for (qsizetype index = 0; index < steps.size(); ++index) {
            const Step& step = steps[index];
            const Said said = kestrinCommand(kestrin.environment(), step.arguments);
            // Every failure message carries the step index, the command, both streams and the exit
            // code.
            const QString where = u"step %1, kestrin %2, said %3 (%4)"_s.arg(index)
                                      .arg(step.arguments.join(u' '), said.output + said.errors)
                                      .arg(said.exitCode);
            QVERIFY2(said.exitCode == step.exitCode, qPrintable(where));
            QVERIFY2(step.says.isEmpty() ||
                         (said.output + said.errors)
                             .contains(QString(step.says).replace(u"%1"_s, QString::number(port))),
                     qPrintable(where));
            if (step.check) {
                step.check(said, run);
                // A failing QCOMPARE or QVERIFY in a check returns only from that lambda. So the
                // loop asks whether the test has failed, logs where, and stops instead of running
                // later steps on wrong state.
                if (QTest::currentTestFailed()) {
                    qWarning("%s", qPrintable(where));
                    return;
                }
            }
        }

        // A start that fails says why, and is not taken for done.
        QCOMPARE(kestrinCommand(kestrin.environment(), {u"stop"_s}).exitCode, 0);
        // The port must be free again before the test can occupy it.
        QTRY_VERIFY_WITH_TIMEOUT(portIsFree(port), 10000);
        {
            // While this listener holds the port, start must end with 4 and name the busy port on
            // standard output. Leaving the scope closes the listener.
            QTcpServer occupant;
            QVERIFY(occupant.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
            const Said busy = kestrinCommand(kestrin.environment(), {u"start"_s});
            QCOMPARE(busy.exitCode, 4);
            QVERIFY2(busy.output.contains(u"Port %1 is already in use."_s.arg(port)),
                     qPrintable(busy.output + busy.errors));
        }
        // With the port free again, start succeeds. Its pid is read back so the quit check can
        // watch it.
        const Said started = kestrinCommand(kestrin.environment(), {u"start"_s});
        QVERIFY2(started.exitCode == 0, qPrintable(started.output + started.errors));
        run.process = kestrinCommand(kestrin.environment(), {u"status"_s, u"--json"_s})
                          .json()
                          .value(u"process"_s)
                          .toInteger();

        // Quit returns once the server has stopped, and Kestrin then ends by itself.
        const qint64 server = run.process;
        // quit returns only after the server has stopped, so the pid is checked at once without
        // waiting. Kestrin itself must then end with 0, free the port, and leave status reporting
        // that it is not running (1).
        const Said quit = kestrinCommand(kestrin.environment(), {u"quit"_s});
        QVERIFY2(quit.exitCode == 0 && quit.output.contains(u"Kestrin has quit; its server has stopped."_s),
                 qPrintable(quit.output + quit.errors));
        QVERIFY(!processAlive(static_cast<pid_t>(server)));
        QVERIFY(kestrin.process().waitForFinished(10000));
        QCOMPARE(kestrin.process().exitCode(), 0);
        QVERIFY(portIsFree(port));
        QCOMPARE(kestrinCommand(kestrin.environment(), {u"status"_s}).exitCode, 1);
    }
};

// The slots run with a QCoreApplication and no GUI; the tray case gets its display from Xvfb.
QTEST_GUILESS_MAIN(TestKestrinCommands)
#include "tst_KestrinCommands.moc"
