// What a command prints and the status it exits with, for each kind of answer the running Kestrin
// gives and each way asking it can fail.

#include <corvane/instance/KestrinCommand.h>

#include <QTest>

#include <cstdio>
#include <memory>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

using Command = InstanceRequest::Command;
// Registered so that an Answer, an answer or a client failure, can be stored as test data.
Q_DECLARE_METATYPE(KestrinCommand::Answer)

namespace {

// What one report produced; -1 is never a real exit status.
struct Printed {
    int exitStatus = -1;
    QString output;
    QString errors;
};

QString contentOf(std::FILE* stream) {
    // report left the position at the end of what it wrote, so reading starts over from the
    // beginning.
    std::rewind(stream);
    QByteArray bytes;
    char buffer[512];
    // Reads 512-byte chunks until fread gives 0, decoding only the whole, so a multibyte character
    // split between chunks stays intact.
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        bytes.append(buffer, static_cast<qsizetype>(count));
    return QString::fromUtf8(bytes);
}

// A deleter of its own: a pointer to fclose drops glibc's attributes on it, which GCC 14 warns of.
struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using OpenFile = std::unique_ptr<std::FILE, Closer>;

// report writes to two anonymous temporary files standing in for standard output and standard
// error; OpenFile closes both on return.
Printed report(const KestrinCommand& command, const KestrinCommand::Answer& answer) {
    const OpenFile output(std::tmpfile());
    const OpenFile errors(std::tmpfile());
    // The port is passed in for the failure messages, which quote 9111.
    const int status = command.report(answer, 9111, output.get(), errors.get());
    return {status, contentOf(output.get()), contentOf(errors.get())};
}

KestrinStatus off() {
    // Only state, headline and port are set, so the JSON rows show which unset fields print as
    // null.
    return {.state = KestrinStatus::State::off, .headline = u"OFF"_s, .port = 9111};
}

} // namespace

class TestKestrinCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatIsPrinted_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("json");
        QTest::addColumn<KestrinCommand::Answer>("answer");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        // Wraps a client failure as the error side of an Answer.
        const auto failed = [](InstanceClient::Failure failure) {
            return KestrinCommand::Answer(std::unexpected(std::move(failure)));
        };
        QTest::newRow("done") << Command::stop << false
                              << KestrinCommand::Answer(InstanceAnswer::done(0, u"The server is off."_s)) << 0
                              << u"The server is off.\n"_s << QString();
        // Without --json the readout prints only the answer's message; the exit status comes from
        // the answer, not from the state.
        QTest::newRow("the readout, off")
            << Command::status << false
            << KestrinCommand::Answer(InstanceAnswer::done(3, u"Kestrin OFF"_s, off())) << 3
            << u"Kestrin OFF\n"_s << QString();
        // With --json the full readout is printed: unset fields as null, alternates as an empty
        // list, network as "local".
        QTest::newRow("the readout as JSON")
            << Command::status << true
            << KestrinCommand::Answer(InstanceAnswer::done(3, u"Kestrin OFF"_s, off())) << 3
            << u"{\"address\":null,\"alternates\":[],\"answersHomeNetwork\":null,\"code\":null,\"headline\":"
               u"\"OFF\","
               u"\"network\":\"local\",\"networkChanging\":false,\"port\":9111,\"process\":null,\"reach\":"
               u"null,"
               u"\"secondsLeft\":null,\"sentence\":null,\"state\":\"off\",\"voice\":null,\"voiceState\":null}\n"_s
            << QString();
        // code --json prints only codeJson's three fields, here all but the state null.
        QTest::newRow("the code as JSON")
            << Command::code << true
            << KestrinCommand::Answer(InstanceAnswer::done(3, u"Kestrin OFF"_s, off())) << 3
            << u"{\"code\":null,\"secondsLeft\":null,\"state\":\"off\"}\n"_s << QString();
        // This message goes to the error stream with nothing on output, though the off readout
        // above, exiting 3, went to output.
        QTest::newRow("a refusal, with its reason")
            << Command::stop << false
            << KestrinCommand::Answer(InstanceAnswer::done(4, u"The server is still starting."_s)) << 4
            << QString() << u"The server is still starting.\n"_s;
        // Control characters in a message are printed as backslash escapes, not written raw.
        QTest::newRow("words from outside are shown, not obeyed")
            << Command::status << false
            << KestrinCommand::Answer(InstanceAnswer::done(0, u"desk\x1b]0;x\x07.local"_s)) << 0
            << u"desk\\x1b]0;x\\x07.local\n"_s << QString();
        // Not running gives the notRunning status even with --json, and the message names the
        // port.
        QTest::newRow("nobody runs") << Command::status << true << failed(InstanceClient::NotRunning{})
                                     << KestrinCommand::notRunning << QString()
                                     << u"Kestrin is not running for you on port 9111.\n"_s;
        // An answer of nothing from the listener gives noAnswer, and the message quotes the
        // command as typed.
        QTest::newRow("an older Kestrin") << Command::status << false << failed(InstanceClient::SaidNothing{})
                                          << KestrinCommand::noAnswer << QString()
                                          << u"The Kestrin running for you on port 9111 cannot answer "
                                             u"“kestrin status”: it needs a newer Kestrin. "
                                             u"Quit it and start Kestrin again.\n"_s;
        // For show alone, nothing said back counts as success with exit 0.
        QTest::newRow("an older Kestrin shows itself without a word")
            << Command::show << false << failed(InstanceClient::SaidNothing{}) << 0
            << u"Kestrin is already running; it was asked to show itself.\n"_s << QString();
        // Too slow and hung up share noAnswer and differ only in their wording.
        QTest::newRow("too slow") << Command::quit << false << failed(InstanceClient::TooSlow{})
                                  << KestrinCommand::noAnswer << QString()
                                  << u"The Kestrin running for you on port 9111 did not answer in time.\n"_s;
        QTest::newRow("hung up")
            << Command::start << false << failed(InstanceClient::HungUp{}) << KestrinCommand::noAnswer
            << QString()
            << u"The Kestrin running for you on port 9111 hung up before it finished its "
               u"answer.\n"_s;
    }
    void whatIsPrinted() {
        QFETCH(Command, command);
        QFETCH(bool, json);
        QFETCH(KestrinCommand::Answer, answer);
        QFETCH(int, exitStatus);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        // The command is built from a request holding just the command, plus the json flag.
        const Printed printed = report(KestrinCommand{{command}, json}, answer);
        QCOMPARE(printed.exitStatus, exitStatus);
        QCOMPARE(printed.output, output);
        QCOMPARE(printed.errors, errors);
    }
};

QTEST_GUILESS_MAIN(TestKestrinCommand)
#include "tst_KestrinCommand.moc"
