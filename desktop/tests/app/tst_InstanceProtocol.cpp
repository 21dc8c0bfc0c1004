// What one kestrin says to the running one and what comes back: the command line's words, the request
// line as the listener reads it (however its bytes arrive), and the answer's lines with the readout's
// fields, which scripts rely on keeping their names.

#include <corvane/instance/InstanceAnswer.h>
#include <corvane/instance/InstanceRequest.h>
#include <corvane/terminal/TerminalText.h>

#include <QJsonDocument>
#include <QTest>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

using Command = InstanceRequest::Command;

namespace {

KestrinStatus onWithCode() {
    return {.state = KestrinStatus::State::on,
            .headline = u"ON"_s,
            .port = 9111,
            .process = 4242,
            .homeNetwork = true,
            .answersHomeNetwork = true,
            .reach = u"On your phone, open Corvane and enter"_s,
            .address = u"desk.local"_s,
            .alternates = {u"192.168.1.20"_s, u"fd00::20"_s},
            .voiceState = u"ready"_s,
            .voice = u"Voice is ready."_s,
            .code = u"482913"_s,
            .secondsLeft = 245};
}

} // namespace

class TestInstanceProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the words after the program name, the command they should become (none when
    // there are no words at all), and a fragment the error must contain; an empty problem means
    // the words must parse.
    void commandLineWords_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<std::optional<Command>>("command");
        QTest::addColumn<QString>("problem");
        // The problem defaults to empty, so rows that must parse give only three values.
        const auto row = [](const char* name, QStringList words, std::optional<Command> command,
                            QString problem = {}) { QTest::newRow(name) << words << command << problem; };
        row("nothing: Kestrin itself", {}, std::nullopt);
        row("status", {u"status"_s}, Command::status);
        row("code", {u"code"_s}, Command::code);
        row("a new code", {u"code"_s, u"--new"_s}, Command::newCode);
        row("show", {u"show"_s}, Command::show);
        row("start", {u"start"_s}, Command::start);
        row("stop", {u"stop"_s}, Command::stop);
        row("quit", {u"quit"_s}, Command::quit);
        row("home network", {u"network"_s, u"home"_s}, Command::networkHome);
        row("this computer", {u"network"_s, u"local"_s}, Command::networkLocal);
        // These two rows look for different fragments of the usage message, one naming the home
        // choice and one the local choice.
        row("network without a choice", {u"network"_s}, std::nullopt, u"kestrin network home"_s);
        row("network with another word", {u"network"_s, u"wifi"_s}, std::nullopt, u"kestrin network local"_s);
        row("a word too many", {u"status"_s, u"now"_s}, std::nullopt, u"“kestrin status” takes no “now”."_s);
        row("--new is for the code", {u"stop"_s, u"--new"_s}, std::nullopt, u"takes no “--new”"_s);
        row("no such command", {u"restart"_s}, std::nullopt, u"There is no command “restart”"_s);
        // Words are matched exactly, so an upper-case command is refused as unknown rather than
        // folded to lower case.
        row("case matters", {u"STATUS"_s}, std::nullopt, u"There is no command “STATUS”"_s);
    }
    void commandLineWords() {
        QFETCH(QStringList, words);
        QFETCH(std::optional<Command>, command);
        QFETCH(QString, problem);
        // The result is an expected whose value is itself an optional: an error for bad words, an
        // empty optional for no words, otherwise a request.
        const auto request = InstanceRequest::fromArguments(words);
        if (!problem.isEmpty()) {
            QVERIFY(!request);
            QVERIFY2(request.error().contains(problem), qPrintable(request.error()));
            return;
        }
        QVERIFY(request);
        // No words still succeed, only without a command, so the inner optional's presence must
        // match the row.
        QCOMPARE(request->has_value(), command.has_value());
        if (command) {
            QCOMPARE((*request)->command, *command);
            // Each command's words are read back as the same command on the socket.
            QCOMPARE(InstanceRequest::read((*request)->line().chopped(1)), **request);
            // words() gives the command back as typed, joined with spaces: {"code", "--new"}
            // becomes "code --new".
            QCOMPARE((*request)->words(), words.join(u' '));
        }
    }

    void requestLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<Command>>("command");
        QTest::addColumn<QString>("problem");
        // Each row is a line's bytes without the line feed, read directly, with the command
        // expected or a fragment of the error.
        QTest::newRow("status") << QByteArray("kestrin/1 status") << std::optional(Command::status)
                                << QString();
        // A trailing carriage return is tolerated, so a line ending in CR LF still reads.
        QTest::newRow("a carriage return before the line feed")
            << QByteArray("kestrin/1 network home\r") << std::optional(Command::networkHome) << QString();
        // What a second Kestrin of the versions before the commands sends.
        QTest::newRow("the earlier show") << QByteArray("show") << std::optional(Command::show) << QString();
        // A known prefix with unknown words and an unknown prefix are both answered as needing a
        // newer Kestrin, not as malformed.
        QTest::newRow("a later kestrin's command")
            << QByteArray("kestrin/1 status --verbose") << std::optional<Command>()
            << u"does not know “status --verbose”: it needs a newer Kestrin."_s;
        QTest::newRow("a later language")
            << QByteArray("kestrin/2 status") << std::optional<Command>() << u"it needs a newer Kestrin."_s;
        // Without the "kestrin/1 " prefix only the bare word "show" is accepted; "status" alone or
        // "show me" are no requests.
        QTest::newRow("no language") << QByteArray("status") << std::optional<Command>()
                                     << u"not a request"_s;
        QTest::newRow("the earlier show with more")
            << QByteArray("show me") << std::optional<Command>() << u"not a request"_s;
        QTest::newRow("empty") << QByteArray() << std::optional<Command>() << u"not a request"_s;
        // Bytes that are not UTF-8 after a known prefix get the same answer as an unknown command.
        QTest::newRow("not UTF-8") << QByteArray("kestrin/1 \xff\xfe") << std::optional<Command>()
                                   << u"needs a newer Kestrin"_s;
    }
    void requestLines() {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<Command>, command);
        QFETCH(QString, problem);
        const auto request = InstanceRequest::read(line);
        if (command) {
            // The error is printed only when reading failed; on success an empty message is
            // passed.
            QVERIFY2(request, qPrintable(request ? QString() : request.error()));
            QCOMPARE(request->command, *command);
        } else {
            QVERIFY(!request);
            QVERIFY2(request.error().contains(problem), qPrintable(request.error()));
        }
    }

    // However the bytes are cut, the same request; more than a line's length without a line feed is
    // dropped whole, and nothing after the first line counts.
    void theReaderTakesOneLineOfBoundedLength() {
        // The whole line, line feed included, is fed to a fresh reader in two parts for every cut
        // from nothing to all of it.
        const QByteArray line = InstanceRequest{Command::networkLocal}.line();
        for (qsizetype cut = 0; cut <= line.size(); ++cut) {
            InstanceRequestReader reader;
            const auto first = reader.append(QByteArrayView(line).first(cut));
            // For every cut short of the full length the line feed has not arrived, so the reader
            // must wait.
            if (cut < line.size())
                QCOMPARE(first, InstanceRequestReader::Result(InstanceRequestReader::Waiting{}));
            // At a cut equal to the length this second part is empty, and the reader still gives
            // the request it already completed.
            const auto result = reader.append(QByteArrayView(line).sliced(cut));
            QCOMPARE(result, InstanceRequestReader::Result(InstanceRequest{Command::networkLocal}));
            // Once a line is read the reader keeps that result; a second line appended afterwards
            // changes nothing.
            QCOMPARE(reader.append("kestrin/1 quit\n"), result);
        }

        InstanceRequestReader longLine;
        // maxLength − 1 bytes with no line feed are still within bounds, so the reader waits.
        QCOMPARE(longLine.append(QByteArray(InstanceRequest::maxLength - 1, 'x')),
                 InstanceRequestReader::Result(InstanceRequestReader::Waiting{}));
        // Two more bytes make maxLength + 1 without a line feed, so the reader gives up with
        // TooLong.
        QCOMPARE(longLine.append("xx"), InstanceRequestReader::Result(InstanceRequestReader::TooLong{}));
        // TooLong sticks: a line feed and a valid request after it do not revive the reader.
        QCOMPARE(longLine.append("\nkestrin/1 quit\n"),
                 InstanceRequestReader::Result(InstanceRequestReader::TooLong{}));

        // A line of exactly the longest length, line feed included, is still read.
        InstanceRequestReader longest;
        // The 10-byte prefix, maxLength − 11 bytes of padding and the line feed add up to exactly
        // maxLength bytes.
        const QByteArray padded = "kestrin/1 " + QByteArray(InstanceRequest::maxLength - 11, 'y') + '\n';
        // Only the alternative is checked: the padded words are no command, so the expected may
        // hold an error, yet the line was read rather than refused as too long.
        QVERIFY((std::holds_alternative<std::expected<InstanceRequest, QString>>(longest.append(padded))));
    }

    // Every field survives the line; a status with a field missing or of the wrong kind is refused
    // whole rather than shown half.
    void answersAndTheirFields_data() {
        // Each row is an answer that must come back unchanged from line() and read().
        QTest::addColumn<InstanceAnswer>("answer");
        QTest::newRow("under way") << InstanceAnswer::progress(u"Starting the server…"_s);
        QTest::newRow("done") << InstanceAnswer::done(0, u"The server is off."_s);
        // The message holds a line feed, which the encoding must escape, since the line may
        // contain only its final one.
        QTest::newRow("with the readout") << InstanceAnswer::done(0, u"Kestrin ON\nline two"_s, onWithCode());
        // Only a few fields are set; the rest stay empty and must come back empty.
        KestrinStatus off{.state = KestrinStatus::State::off,
                          .headline = u"OFF"_s,
                          .sentence = u"The server is stopped."_s,
                          .port = 9111};
        QTest::newRow("off, nothing known") << InstanceAnswer::done(3, u"Kestrin OFF"_s, off);
    }
    void answersAndTheirFields() {
        QFETCH(InstanceAnswer, answer);
        const QByteArray line = answer.line();
        QVERIFY(line.endsWith('\n'));
        // Exactly one line feed, the last byte, so the listener's line reading cannot split an
        // answer.
        QCOMPARE(line.count('\n'), 1);
        QCOMPARE(InstanceAnswer::read(line.chopped(1)), answer);
    }

    void unreadableAnswers_data() {
        // Each row must be refused by InstanceAnswer::read.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not JSON") << QByteArray("OK");
        QTest::newRow("an array") << QByteArray("[1]");
        // A message is required even when an exit status is present.
        QTest::newRow("no message") << QByteArray(R"({"exit":0})");
        // A negative, 130 and a fraction are each refused as an exit, and with them the whole
        // answer.
        QTest::newRow("an exit that is no status") << QByteArray(R"({"message":"x","exit":-1})");
        QTest::newRow("an exit a shell takes for a signal") << QByteArray(R"({"message":"x","exit":130})");
        QTest::newRow("a fractional exit") << QByteArray(R"({"message":"x","exit":0.5})");
        // Each status row starts from a full, valid status and breaks one field, so that field
        // alone causes the refusal.
        QJsonObject status = onWithCode().toJson();
        status.remove(u"port"_s);
        QTest::newRow("a status without its port")
            << QJsonDocument(QJsonObject{{u"message"_s, u"x"_s}, {u"exit"_s, 0}, {u"status"_s, status}})
                   .toJson(QJsonDocument::Compact);
        // Assigning a fresh status drops the change made for the previous row.
        status = onWithCode().toJson();
        status.insert(u"state"_s, u"sleeping"_s);
        QTest::newRow("an unknown state")
            << QJsonDocument(QJsonObject{{u"message"_s, u"x"_s}, {u"exit"_s, 0}, {u"status"_s, status}})
                   .toJson(QJsonDocument::Compact);
        status = onWithCode().toJson();
        status.insert(u"alternates"_s, u"192.168.1.20"_s);
        QTest::newRow("alternates that are no list")
            << QJsonDocument(QJsonObject{{u"message"_s, u"x"_s}, {u"exit"_s, 0}, {u"status"_s, status}})
                   .toJson(QJsonDocument::Compact);
    }
    void unreadableAnswers() {
        QFETCH(QByteArray, line);
        QVERIFY(!InstanceAnswer::read(line));
    }

    // The names scripts read, as `kestrin status --json` and `kestrin code --json` print them.
    void theJsonFieldsKeepTheirNames() {
        const QJsonObject status = onWithCode().toJson();
        // QJsonObject keeps its keys sorted, so the list is alphabetical; it includes fields not
        // set in onWithCode, such as sentence and networkChanging.
        QCOMPARE(status.keys(), (QStringList{u"address"_s, u"alternates"_s, u"answersHomeNetwork"_s,
                                             u"code"_s, u"headline"_s, u"network"_s, u"networkChanging"_s,
                                             u"port"_s, u"process"_s, u"reach"_s, u"secondsLeft"_s,
                                             u"sentence"_s, u"state"_s, u"voice"_s, u"voiceState"_s}));
        // network is derived: homeNetwork set to true gives "home", while the off status
        // elsewhere, with it unset, prints "local".
        QCOMPARE(status.value(u"network"_s), u"home"_s);
        // An unset field is written as JSON null rather than left out, which keeps the key list
        // the same for every status.
        QVERIFY(status.value(u"sentence"_s).isNull());
        // codeJson keeps only state, code and secondsLeft.
        QCOMPARE(onWithCode().codeJson(),
                 (QJsonObject{{u"state"_s, u"on"_s}, {u"code"_s, u"482913"_s}, {u"secondsLeft"_s, 245}}));
    }

    void exitStatusFollowsTheState_data() {
        QTest::addColumn<KestrinStatus::State>("state");
        QTest::addColumn<int>("exitStatus");
        // Only the state is set, so the exit depends on it alone: on gives 0, off and starting
        // share 3, problem gives 4.
        QTest::newRow("on") << KestrinStatus::State::on << 0;
        QTest::newRow("off") << KestrinStatus::State::off << 3;
        QTest::newRow("starting") << KestrinStatus::State::starting << 3;
        QTest::newRow("problem") << KestrinStatus::State::problem << 4;
    }
    void exitStatusFollowsTheState() {
        QFETCH(KestrinStatus::State, state);
        QFETCH(int, exitStatus);
        QCOMPARE(KestrinStatus{.state = state}.exitStatus(), exitStatus);
    }

    // A phone's name or an address in the JSON can neither steer the terminal nor change the JSON.
    void jsonForATerminalStaysJson() {
        KestrinStatus status = onWithCode();
        // The address carries the control characters the loop below checks for, placed among
        // ordinary text.
        status.address = u"desk\x1b]0;owned\x07\u009b2J\u202etxt.local"_s;
        // The escaping is applied to the compact JSON text; its result must contain none of the
        // listed characters yet still parse as JSON.
        const QString printed = TerminalText::escapedInJson(
            QString::fromUtf8(QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact)));
        for (const char16_t obeyed : {u'\x1b', u'\x07', u'\u009b', u'\u202e'})
            QVERIFY(!printed.contains(QChar(obeyed)));
        QJsonParseError error;
        const QJsonDocument reread = QJsonDocument::fromJson(printed.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The parsed address equals the original, control characters included, so the escaping is
        // one the JSON parser undoes.
        QCOMPARE(KestrinStatus::fromJson(reread.object()), status);
    }
};

QTEST_GUILESS_MAIN(TestInstanceProtocol)
#include "tst_InstanceProtocol.moc"
