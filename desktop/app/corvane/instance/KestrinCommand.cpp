/*
 * Runs the shell side of a `kestrin` command against the running Kestrin. `ask` picks how long to
 * wait from the request and sends it through `InstanceClient`, printing progress lines as they
 * come. `report` then prints the answer or the failure and returns the exit status. In JSON mode,
 * only the final object is printed to standard output.
 */
#include "KestrinCommand.h"

#include <corvane/support/Overloaded.h>

#include <corvane/instance/SingleInstance.h>
#include <corvane/terminal/TerminalText.h>

#include <QJsonDocument>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each write is flushed, so progress lines appear as they arrive and in order with the other
// stream.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// What went wrong, in the user's words.
QString failure(const InstanceClient::Failure& failure, const InstanceRequest& request, int port) {
    return std::visit(
        Overloaded{
            [&](const InstanceClient::NotRunning&) {
                return u"Kestrin is not running for you on port %1."_s.arg(port);
            },
            [&](const InstanceClient::SaidNothing&) {
                return u"The Kestrin running for you on port %1 cannot answer “kestrin %2”: it needs a newer "
                       u"Kestrin. Quit it and start Kestrin again."_s.arg(port)
                           .arg(request.words());
            },
            [&](const InstanceClient::TooSlow&) {
                return u"The Kestrin running for you on port %1 did not answer in time."_s.arg(port);
            },
            [&](const InstanceClient::HungUp&) {
                return u"The Kestrin running for you on port %1 hung up before it finished its answer."_s.arg(
                    port);
            },
            [&](const InstanceClient::Unreadable& unreadable) {
                return u"The Kestrin running for you on port %1 answered in a way this kestrin cannot read. %2"_s
                    .arg(port)
                    .arg(unreadable.why);
            },
        },
        failure);
}

} // namespace

KestrinCommand::Answer KestrinCommand::ask(const QString& socket, std::FILE* output) const {
    // Commands that wait for the server get the listener's full answer time; the rest get
    // `quickAnswerTime`, 10 s.
    const auto within =
        request.waitsForTheServer() ? SingleInstance::answerTime : InstanceClient::quickAnswerTime;
    return InstanceClient::ask(socket, request, within, [&](const QString& progress) {
        if (!json)
            print(output, TerminalText::visible(progress) + u'\n');
    });
}

// Cases are taken in order: an older Kestrin that showed itself, then a failure, then JSON, then
// text.
int KestrinCommand::report(const Answer& answer, int port, std::FILE* output, std::FILE* errors) const {
    // A Kestrin from before these commands shows itself without a word.
    if (!answer && request.command == InstanceRequest::Command::show &&
        std::holds_alternative<InstanceClient::SaidNothing>(answer.error())) {
        print(output, u"Kestrin is already running; it was asked to show itself.\n"_s);
        return 0;
    }
    if (!answer) {
        print(errors, TerminalText::visible(failure(answer.error(), request, port)) + u'\n');
        // `NotRunning` gives its own exit status; every other failure shares `noAnswer`.
        return std::holds_alternative<InstanceClient::NotRunning>(answer.error()) ? notRunning : noAnswer;
    }
    // JSON needs an answer that carries a status. `status` prints every field, and other commands
    // print only the code fields.
    if (json && answer->status) {
        const QJsonObject fields = request.command == InstanceRequest::Command::status
                                       ? answer->status->toJson()
                                       : answer->status->codeJson();
        // JSON escapes the C0 controls itself; the others a terminal would obey are escaped the same way.
        print(output, TerminalText::escapedInJson(
                          QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))) +
                          u'\n');
    } else {
        // Text goes to the output when the exit status is 0 or a status came along. For example, a
        // code answer of 4 with its status goes to the output. An answer of 4 without one, such as
        // a network change already under way, goes to the errors stream.
        print(*answer->exitStatus == 0 || answer->status ? output : errors,
              TerminalText::visible(answer->message) + u'\n');
    }
    return *answer->exitStatus;
}

} // namespace corvane
