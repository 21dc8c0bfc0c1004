/*
 * Tests turning a login shell's output into a PATH, choosing the shell from SHELL, the exact
 * command it is asked to run, and how LoginShellPathOnce shares a single run among callers.
 * ScriptedRunner stands in for the process runner, records the arguments of its last call, and
 * answers from the event loop. The other tests start real shells and scripts through
 * ProcessCommandRunner. Those scripts leave files behind, such as a received SIGTERM, a helper's
 * pid or a count of runs, and the tests wait on these files to see what happened.
 */
#include "support/TestSupport.h"

#include <corvane/supervision/LoginShellPath.h>
#include <corvane/supervision/LoginShellPathOnce.h>

#include <corvane/process/ProcessCommandRunner.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotimer.h>

#include <unistd.h>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Lets std::optional<QString> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Answers every run with the same output, asynchronously, and remembers what it was asked.
class ScriptedRunner final : public CommandRunner {
public:
    // The answer can be changed between runs; concurrentCallersShareOneRunAndTheAnswerStays does
    // so to check that a kept result is not asked for again.
    explicit ScriptedRunner(std::optional<QString> output)
        : answer(std::move(output)) {}
    QCoro::Task<std::optional<QString>> run(QString executable, QStringList arguments,
                                            std::chrono::milliseconds timeout,
                                            std::optional<QString> finishedBy) override {
        // Every call is counted and its inputs kept, so tests can check both how many runs
        // happened and what the last one asked for.
        ++runs;
        lastExecutable = executable;
        lastArguments = arguments;
        lastTimeout = timeout;
        lastFinishedBy = finishedBy;
        co_await QCoro::sleepFor(0ms); // answer from the event loop, as a real run does
        co_return answer;
    }
    void cancelRuns() override {} // every run answers from the next turn of the event loop anyway
    std::optional<QString> answer;
    int runs = 0;
    QString lastExecutable;
    QStringList lastArguments;
    std::chrono::milliseconds lastTimeout{};
    std::optional<QString> lastFinishedBy;
};

// QVERIFY in a void helper records the failure and returns from the helper only; the calling test
// carries on.
void writeExecutable(const QString& path, const QByteArray& script) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The environment holds only SHELL. The runner made here lives until the end of the full
// expression, and waitFor finishes inside it, so the run never outlives the runner.
LoginShellPathResult readWith(const QString& shell) {
    return QCoro::waitFor(
        LoginShellPath::read({{u"SHELL"_s, shell}}, *std::make_shared<ProcessCommandRunner>()));
}

} // namespace

class TestLoginShellPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text outside the markers is ignored; empty, relative and repeated pieces are dropped,
    // keeping the first copy. For example, "/a::bin:/b:/a:./x:/c" gives "/a:/b:/c".
    void parse_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<std::optional<QString>>("path");
        const std::optional<QString> nothing;
        QTest::newRow("greeting before, prompt after")
            << u"Welcome back!\n__CORVANE_PATH_BEGIN__\n/usr/bin:/bin\n__CORVANE_PATH_END__\n$ "_s
            << std::optional(u"/usr/bin:/bin"_s);
        QTest::newRow("empty, relative and repeated pieces")
            << u"__CORVANE_PATH_BEGIN__\n/a::bin:/b:/a:./x:/c\n__CORVANE_PATH_END__"_s
            << std::optional(u"/a:/b:/c"_s);
        QTest::newRow("white space around the path")
            << u"__CORVANE_PATH_BEGIN__ \t\r\n/a:/b \n\n__CORVANE_PATH_END__"_s << std::optional(u"/a:/b"_s);
        // An end marker before the first begin is skipped; the first end after that begin closes
        // the path, so "/b" stays outside it.
        QTest::newRow("first begin and the end after it")
            << u"__CORVANE_PATH_END__ __CORVANE_PATH_BEGIN__\n/a\n__CORVANE_PATH_END__\n/b\n__CORVANE_PATH_END__"_s
            << std::optional(u"/a"_s);
        // Any of these rows yields nothing: no closing marker, nothing usable between the markers,
        // or markers in the wrong letter case.
        QTest::newRow("begin without end") << u"__CORVANE_PATH_BEGIN__\n/a:/b\n"_s << nothing;
        QTest::newRow("end only before begin")
            << u"__CORVANE_PATH_END__\n__CORVANE_PATH_BEGIN__\n/a"_s << nothing;
        QTest::newRow("only white space between")
            << u"__CORVANE_PATH_BEGIN__\n \n__CORVANE_PATH_END__"_s << nothing;
        QTest::newRow("only relative pieces")
            << u"__CORVANE_PATH_BEGIN__bin:.:~/x__CORVANE_PATH_END__"_s << nothing;
        QTest::newRow("markers in another case")
            << u"__corvane_path_begin__/a__corvane_path_end__"_s << nothing;
        QTest::newRow("garbage") << u"\x01\x02 zsh: no such file\n"_s << nothing;
    }
    void parse() {
        QFETCH(QString, output);
        QFETCH(std::optional<QString>, path);
        QCOMPARE(LoginShellPath::parse(output), path);
    }

    // Only an absolute SHELL is used; a relative, empty or unset one falls back to /bin/zsh.
    void shell_data() {
        QTest::addColumn<std::optional<QString>>("variable");
        QTest::addColumn<QString>("shell");
        QTest::newRow("absolute") << std::optional(u"/usr/bin/fish"_s) << u"/usr/bin/fish"_s;
        QTest::newRow("relative") << std::optional(u"bash"_s) << u"/bin/zsh"_s;
        QTest::newRow("empty") << std::optional(u""_s) << u"/bin/zsh"_s;
        QTest::newRow("unset") << std::optional<QString>() << u"/bin/zsh"_s;
    }
    void shell() {
        QFETCH(std::optional<QString>, variable);
        QFETCH(QString, shell);
        Environment environment;
        if (variable)
            environment.insert(u"SHELL"_s, *variable);
        QCOMPARE(LoginShellPath::shell(environment), shell);
    }

    // A usable path gives read(path); no output, or output without markers, gives failed().
    void readAsksTheShellOnceWithItsCommandLine_data() {
        QTest::addColumn<std::optional<QString>>("output");
        QTest::addColumn<LoginShellPathResult>("result");
        QTest::newRow("path") << std::optional(u"__CORVANE_PATH_BEGIN__/a:/b__CORVANE_PATH_END__"_s)
                              << LoginShellPathResult::read(u"/a:/b"_s);
        QTest::newRow("runner gave nothing") << std::optional<QString>() << LoginShellPathResult::failed();
        QTest::newRow("nothing usable") << std::optional(u"hello"_s) << LoginShellPathResult::failed();
    }
    void readAsksTheShellOnceWithItsCommandLine() {
        QFETCH(std::optional<QString>, output);
        QFETCH(LoginShellPathResult, result);
        ScriptedRunner runner(output);
        QCOMPARE(QCoro::waitFor(LoginShellPath::read({{u"SHELL"_s, u"/bin/bash"_s}}, runner)), result);
        QCOMPARE(runner.runs, 1);
        QCOMPARE(runner.lastExecutable, u"/bin/bash"_s);
        // A login, interactive shell runs one command line: printenv by absolute path, wrapped in
        // the two marker echoes.
        QCOMPARE(runner.lastArguments,
                 (QStringList{
                     u"-l"_s, u"-i"_s, u"-c"_s,
                     u"echo __CORVANE_PATH_BEGIN__; /usr/bin/printenv PATH; echo __CORVANE_PATH_END__"_s}));
        // The run is limited to 3 seconds and given the end marker as finishedBy.
        QCOMPARE(runner.lastTimeout, 3000ms);
        QCOMPARE(runner.lastFinishedBy, std::optional(u"__CORVANE_PATH_END__"_s));
    }

    void concurrentCallersShareOneRunAndTheAnswerStays() {
        const auto runner = std::make_shared<ScriptedRunner>(std::nullopt);
        LoginShellPathOnce once({{u"SHELL"_s, u"/bin/sh"_s}}, runner);
        // Both callers ask before either is awaited, so the second must join the run the first
        // started.
        auto first = once.value();
        auto second = once.value();
        QCOMPARE(QCoro::waitFor(first), LoginShellPathResult::failed());
        QCOMPARE(QCoro::waitFor(second), LoginShellPathResult::failed());
        runner->answer = u"__CORVANE_PATH_BEGIN__/a__CORVANE_PATH_END__"_s;
        // Even after the runner's answer changes, the kept failed() result is returned and no
        // second run starts.
        QCOMPARE(QCoro::waitFor(once.value()), LoginShellPathResult::failed()); // even `failed` is kept
        QCOMPARE(runner->runs, 1);
    }

    // The real bash, as a login shell whose start-up files talk before and after the command.
    void realBashWithGreetingAndPrompt() {
        const QTemporaryDir home;
        QFile profile(home.filePath(u".bash_profile"_s));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("echo 'Welcome to your shell!'\n"
                      "trap 'echo \"me@host:~$ \"' EXIT\n"
                      "export PATH=/opt/tools/bin:/usr/bin:/opt/tools/bin:relative::/bin\n");
        profile.close();
        const QByteArray previousHome = qgetenv("HOME");
        // HOME is restored right after the run, before any check can return early.
        qputenv("HOME", QFile::encodeName(home.path()));
        const LoginShellPathResult result = readWith(u"/bin/bash"_s);
        qputenv("HOME", previousHome);
        // The repeated /opt/tools/bin, "relative" and the empty piece are gone; order is kept.
        QCOMPARE(result, LoginShellPathResult::read(u"/opt/tools/bin:/usr/bin:/bin"_s));
    }

    // Each script fails after or instead of printing a valid path: a nonzero exit status or death
    // by signal makes the whole result failed() even though the markers were printed.
    void realShellsThatFail_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("exit status 1 after a valid path") << QByteArray(
            "#!/bin/sh\necho __CORVANE_PATH_BEGIN__; echo /usr/bin; echo __CORVANE_PATH_END__\nexit 1\n");
        QTest::newRow("garbage") << QByteArray("#!/bin/sh\nprintf '\\377\\376 not a path at all'\n");
        QTest::newRow("killed by a signal after the path")
            << QByteArray("#!/bin/sh\necho __CORVANE_PATH_BEGIN__; echo /usr/bin; echo __CORVANE_PATH_END__\n"
                          "kill -KILL $$\n");
    }
    void realShellsThatFail() {
        QFETCH(QByteArray, script);
        const QTemporaryDir dir;
        writeExecutable(dir.filePath(u"shell"_s), script);
        QCOMPARE(readWith(dir.filePath(u"shell"_s)), LoginShellPathResult::failed());
    }

    // An interactive login shell would otherwise take over the terminal Kestrin was started from (and
    // be stopped by it), so it runs in a session of its own, with no controlling terminal.
    void theProbeRunsInASessionOfItsOwn() {
        ProcessCommandRunner runner;
        const std::optional<QString> output = QCoro::waitFor(runner.run(
            QStringLiteral(FIXTURE_SHELL), LoginShellPath::arguments(), 3s, LoginShellPath::end.toString()));
        QVERIFY(output);
        // Only the text between the markers is given to sessionFacts.
        const QString between = output->section(LoginShellPath::begin.toString(), 1)
                                    .section(LoginShellPath::end.toString(), 0, 0);
        const SessionFacts shell = sessionFacts(between.toUtf8());
        // The shell leads its own session, one different from the test's, and has no controlling
        // terminal.
        QCOMPARE(shell.session, shell.process);
        QVERIFY(shell.session != ::getsid(0));
        QVERIFY(!shell.hasTerminal);
    }

    void missingShellFails() {
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(readWith(u"/nonexistent/shell"_s), LoginShellPathResult::failed());
        // Under 2 seconds, well inside the 3-second limit, so the failure comes from the failed
        // start and not from the timeout.
        QVERIFY(clock.elapsed() < 2000);
    }

    // Prints both markers, then keeps running (holding its output open): after 3 seconds the caller
    // gets `failed` and the shell is asked to stop.
    void shellThatKeepsRunningIsStoppedAfterTheLimit() {
        const QTemporaryDir dir;
        const QString stopped = dir.filePath(u"got-sigterm"_s);
        writeExecutable(dir.filePath(u"shell"_s),
                        "#!/bin/bash\n"
                        "trap 'echo > \"" +
                            QFile::encodeName(stopped) +
                            "\"; exit 0' TERM\n"
                            "echo __CORVANE_PATH_BEGIN__; echo /usr/bin; echo __CORVANE_PATH_END__\n"
                            "while :; do sleep 0.05; done\n");
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(readWith(dir.filePath(u"shell"_s)), LoginShellPathResult::failed());
        // The run ends close to the 3-second limit: no earlier than 2.9 s and no later than 4.5 s.
        QVERIFY(clock.elapsed() >= 2900);
        QVERIFY(clock.elapsed() < 4500);
        // QTRY_VERIFY polls, since the shell writes the SIGTERM mark only after being told to
        // stop.
        QTRY_VERIFY(QFileInfo::exists(stopped));
    }

    // A quit cannot wait out a slow shell: a cancelled run answers nothing at once, and the shell and
    // what its start-up files started are told to stop.
    void aCancelledRunAnswersNothingAndStopsTheShell() {
        const QTemporaryDir dir;
        const QString stopped = dir.filePath(u"got-sigterm"_s);
        const QString helper = dir.filePath(u"helper-pid"_s);
        // The trap is set before the helper's pid is written: once the test sees the pid, a SIGTERM
        // is always heard.
        writeExecutable(dir.filePath(u"shell"_s),
                        "#!/bin/bash\ntrap 'echo > \"" + QFile::encodeName(stopped) +
                            "\"; exit 0' TERM\nsleep 600 &\necho $! > \"" + QFile::encodeName(helper) +
                            "\"\nwhile :; do sleep 0.05; done\n");
        ProcessCommandRunner runner;
        // No end marker is given, so only the 3-second limit or a cancel can end this run.
        auto run = runner.run(dir.filePath(u"shell"_s), {}, 3s, std::nullopt);
        // The helper's pid file appears only once the shell is running with its trap set.
        QTRY_VERIFY(!contentOf(helper).isEmpty()); // the shell is running
        const pid_t helperPid = contentOf(helper).trimmed().toInt();
        QVERIFY(processAlive(helperPid));
        QElapsedTimer clock;
        clock.start();
        runner.cancelRuns();
        // The cancelled run answers nullopt within a second, long before the 3-second limit.
        QCOMPARE(QCoro::waitFor(run), std::nullopt);
        QVERIFY(clock.elapsed() < 1000);
        QTRY_VERIFY(QFileInfo::exists(stopped));
        // The background sleep started by the shell must end too, not just the shell.
        QTRY_VERIFY(!processAlive(helperPid));
    }

    void twoSimultaneousCallersRunTheRealShellOnce() {
        const QTemporaryDir dir;
        const QString runs = dir.filePath(u"runs"_s);
        // Each start appends a line to runs, and the 0.2 s sleep keeps the first run going while
        // the second caller asks.
        writeExecutable(dir.filePath(u"shell"_s), "#!/bin/sh\necho run >> \"" + QFile::encodeName(runs) +
                                                      "\"\nsleep 0.2\necho __CORVANE_PATH_BEGIN__; echo "
                                                      "/usr/bin:/bin; echo __CORVANE_PATH_END__\n");
        LoginShellPathOnce once({{u"SHELL"_s, dir.filePath(u"shell"_s)}},
                                std::make_shared<ProcessCommandRunner>());
        auto first = once.value();
        auto second = once.value();
        const LoginShellPathResult expected = LoginShellPathResult::read(u"/usr/bin:/bin"_s);
        QCOMPARE(QCoro::waitFor(first), expected);
        QCOMPARE(QCoro::waitFor(second), expected);
        QFile counted(runs);
        QVERIFY(counted.open(QIODevice::ReadOnly));
        // A single "run" line proves the real shell started exactly once.
        QCOMPARE(counted.readAll(), QByteArray("run\n"));
    }
};

QTEST_GUILESS_MAIN(TestLoginShellPath)
#include "tst_LoginShellPath.moc"
