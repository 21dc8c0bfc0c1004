/*
 * Carries out shell commands in the running Kestrin. `run` hands each request to one handler, and
 * every handler ends by answering the `InstanceCall` exactly once. Commands that change the server
 * first `say` what is under way, then act on the model and pass a readiness test to `answerWhen`.
 * `answerWhen` checks that test now, at each `changed` or `nowChanged` signal of the model, and
 * against a timer. Those connections have the call as their context, so they are dropped when the
 * call deletes itself. `status` reads the model into a `KestrinStatus`, which `statusAnswer` and
 * `codeAnswer` turn into an answer and exit status.
 */
#include "InstanceCommands.h"

#include <corvane/status/CodeReadout.h>
#include <corvane/support/Overloaded.h>

#include <corvane/lifecycle/AppQuit.h>
#include <corvane/terminal/TerminalFace.h>

#include <QCoreApplication>
#include <QTimer>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether the server runs and its setup API has answered (or failed to) since it started.
bool answering(const ServerViewModel& model) {
    // Having instructions, or a read problem, is what shows that the setup API has answered or
    // failed.
    return model.state().isRunning() && (model.instructions() || model.readProblem());
}

// A start, stop or network change is over: the server is answering, or is not running and no plan is
// being made for it.
bool settled(const ServerViewModel& model) {
    // A stopped server is not settled while a plan is made or a network change is applied. Without
    // this check, the gap in a restart would look finished.
    if (model.isMakingAPlan() || model.isApplyingNetworkChange())
        return false;
    // `Running` waits for the setup API and `Starting` never settles. Every other state, such as
    // `Stopped` or `Failed`, is settled.
    return std::visit(Overloaded{[&](const ServerState::Running&) { return answering(model); },
                                 [](const ServerState::Starting&) { return false; },
                                 [](const auto&) { return true; }},
                      model.state().value());
}

} // namespace

// The model is held by reference, so it must outlive this object.
InstanceCommands::InstanceCommands(ServerViewModel& model, int port, std::function<QString()> show,
                                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_port(port)
    , m_show(std::move(show)) {}

KestrinStatus InstanceCommands::status() const {
    const MenuStatus menu = m_model.menuStatus();
    KestrinStatus status{.headline = menu.headline,
                         .sentence = menu.sentence,
                         .port = m_port,
                         .homeNetwork = m_model.networkPreference() == NetworkPreference::homeNetwork,
                         .networkChanging = m_model.isApplyingNetworkChange()};
    // A setup problem makes the state `problem` whatever the server does. The visit then does not
    // run, so `process` is set only when the state is `on`.
    status.state =
        m_model.setupProblem()
            ? KestrinStatus::State::problem
            : std::visit(Overloaded{
                             [&](const ServerState::Running& running) {
                                 status.process = running.pid;
                                 return KestrinStatus::State::on;
                             },
                             [](const ServerState::Stopped&) { return KestrinStatus::State::off; },
                             [](const ServerState::Starting&) { return KestrinStatus::State::starting; },
                             [](const ServerState::Failed&) { return KestrinStatus::State::problem; },
                         },
                         m_model.state().value());
    // `Dial` fills the address and alternates. `NoAddressYet` still counts as answering the home
    // network but leaves the address empty.
    if (const auto& instructions = m_model.instructions()) {
        status.reach = instructions->message();
        std::visit(
            Overloaded{
                [&](const DialInstructions::Dial& dial) {
                    status.answersHomeNetwork = true;
                    status.address = dial.primary;
                    status.alternates = dial.alternates;
                },
                [&](const DialInstructions::NotAnsweringTheNetwork&) { status.answersHomeNetwork = false; },
                [&](const DialInstructions::NoAddressYet&) { status.answersHomeNetwork = true; }},
            instructions->value());
    }
    if (const auto& voice = m_model.voice()) {
        status.voiceState = VoiceStatus::toRaw(voice->state);
        status.voice = voice->message;
    }
    // A code and its seconds left appear only while `CodeReadout` finds it live at the model's
    // current time.
    if (const auto live = CodeReadout{m_model.pairingCode(), m_model.now()}.liveCode()) {
        status.code = live->code;
        status.secondsLeft = live->secondsRemaining(m_model.now());
    }
    return status;
}

// The text is the terminal readout's lines plus any countdown, joined by newlines. The exit status
// comes from the same status.
InstanceAnswer InstanceCommands::statusAnswer() const {
    const TerminalReadout readout = TerminalReadout::of(m_model);
    QStringList lines = readout.lines;
    if (readout.countdown)
        lines.append(*readout.countdown);
    const KestrinStatus now = status();
    return InstanceAnswer::done(now.exitStatus(), lines.join(u'\n'), now);
}

// The server hands out a code only while the phone can reach it: otherwise the readout says why not.
std::optional<QString> InstanceCommands::whyNoCode() const {
    const auto& instructions = m_model.instructions();
    if (instructions && !std::holds_alternative<DialInstructions::Dial>(instructions->value()))
        return instructions->message();
    return std::nullopt;
}

// There are three cases. A live code answers 0 with its countdown. A server that is not on answers
// that status's own exit status and sentence. A server that is on but has no code answers 4 with,
// in order, why no code, the read problem, or a hint to ask for a new one.
InstanceAnswer InstanceCommands::codeAnswer() const {
    const KestrinStatus now = status();
    if (now.code)
        return InstanceAnswer::done(
            0, u"%1, good for %2"_s.arg(*now.code, m_model.pairingCode()->countdown(m_model.now())), now);
    if (now.state != KestrinStatus::State::on)
        return InstanceAnswer::done(
            now.exitStatus(), now.sentence.value_or(u"The server is not on, so there is no pairing code."_s),
            now);
    return InstanceAnswer::done(
        4,
        whyNoCode().value_or(m_model.readProblem().value_or(
            u"The server has no pairing code right now: “kestrin code --new” asks it for one."_s)),
        now);
}

// `show` answers at once with what the face's callback says it did.
void InstanceCommands::run(const InstanceRequest& request, InstanceCall& call) {
    using Command = InstanceRequest::Command;
    switch (request.command) {
    case Command::show:
        call.answer(InstanceAnswer::done(0, m_show()));
        return;
    case Command::status:
        call.answer(statusAnswer());
        return;
    case Command::code:
        code(call);
        return;
    case Command::newCode:
        newCode(call);
        return;
    case Command::start:
        start(call);
        return;
    case Command::stop:
        stop(call);
        return;
    case Command::quit:
        quit(call);
        return;
    case Command::networkHome:
        changeNetwork(call, NetworkPreference::homeNetwork);
        return;
    case Command::networkLocal:
        changeNetwork(call, NetworkPreference::thisComputerOnly);
        return;
    }
}

// The code may not have been read yet, or may have changed since: it is read again, briefly awaited.
void InstanceCommands::code(InstanceCall& call) {
    const auto hasCode = [this] { return status().code.has_value(); };
    // The answer is given at once when the server is off, a code is live, or no code can be had.
    // Otherwise `refresh` asks again and the answer waits up to `codeReadTime`. When time runs
    // out, the same `codeAnswer` answers, which then takes its no-code branch.
    if (!m_model.state().isRunning() || hasCode() || whyNoCode()) {
        call.answer(codeAnswer());
        return;
    }
    m_model.refresh();
    answerWhen(
        call, [this, hasCode] { return hasCode() || whyNoCode() || !m_model.state().isRunning(); },
        [this] { return codeAnswer(); }, codeReadTime, [this] { return codeAnswer(); });
}

void InstanceCommands::newCode(InstanceCall& call) {
    if (!m_model.state().isRunning() || whyNoCode()) {
        call.answer(codeAnswer());
        return;
    }
    call.say(u"Asking the server for a new pairing code…"_s);
    // The code and read problem from before are kept so that only a different code, a new problem
    // or a stopped server counts as the server's reply. An unchanged code waits out `codeTime` and
    // answers 4.
    const std::optional<PairingCode> before = m_model.pairingCode();
    const std::optional<QString> problemBefore = m_model.readProblem();
    m_model.newPairingCode();
    answerWhen(
        call,
        [this, before, problemBefore] {
            return !m_model.state().isRunning() ||
                   (m_model.pairingCode() && m_model.pairingCode() != before) ||
                   (m_model.readProblem() && m_model.readProblem() != problemBefore);
        },
        [this] { return codeAnswer(); }, codeTime,
        [this] {
            return InstanceAnswer::done(
                4, m_model.readProblem().value_or(u"The server gave no new pairing code in time."_s),
                status());
        });
}

void InstanceCommands::start(InstanceCall& call) {
    if (m_model.state().isRunning()) {
        call.answer(InstanceAnswer::done(
            0, u"The server is already on: port %1, process %2."_s.arg(m_port).arg(*status().process)));
        return;
    }
    call.say(u"Starting the server…"_s);
    m_model.start();
    // This is checked only once `settled` holds: `on` answers 0 with port and process, and
    // anything else answers 4.
    const auto outcome = [this] {
        const KestrinStatus now = status();
        return now.state == KestrinStatus::State::on
                   ? InstanceAnswer::done(
                         0, u"The server is on: port %1, process %2."_s.arg(m_port).arg(*now.process))
                   : InstanceAnswer::done(4, now.sentence.value_or(u"The server did not start."_s), now);
    };
    answerWhen(
        call, [this] { return settled(m_model); }, outcome, serverTime,
        [this] {
            return InstanceAnswer::done(4, u"The server has not started within a minute."_s, status());
        });
}

// As the panel's Stop key: only a running server is stopped.
void InstanceCommands::stop(InstanceCall& call) {
    // Only a running server is stopped. One that is still starting is refused with 4, and one
    // already off answers 0.
    if (std::holds_alternative<ServerState::Starting>(m_model.state().value())) {
        call.answer(
            InstanceAnswer::done(4, u"The server is still starting: stop it once it is on."_s, status()));
        return;
    }
    if (!m_model.state().isRunning()) {
        call.answer(InstanceAnswer::done(0, u"The server is already off."_s));
        return;
    }
    // The answer is given straight after asking the supervisor to stop; it is not held for the
    // model to change.
    m_model.supervisor().stop();
    call.answer(InstanceAnswer::done(0, u"The server is off."_s));
}

// The held quit: the answer goes once the server has stopped, as the application's loop ends.
void InstanceCommands::quit(InstanceCall& call) {
    call.say(u"Stopping the server, then quitting…"_s);
    // The call is the connection's context, so a caller that hangs up before the quit takes the
    // connection with it. Otherwise the answer is sent from `aboutToQuit`, while the loop is
    // ending.
    connect(qApp, &QCoreApplication::aboutToQuit, &call, [&call] {
        call.answer(InstanceAnswer::done(0, u"Kestrin has quit; its server has stopped."_s));
    });
    AppQuit::request();
}

void InstanceCommands::changeNetwork(InstanceCall& call, NetworkPreference preference) {
    const QString explanation = NetworkPreferences::explanation(preference);
    if (m_model.isApplyingNetworkChange()) {
        call.answer(InstanceAnswer::done(
            4, u"The server is already restarting for a network change: try again in a moment."_s));
        return;
    }
    // The same preference, or a server that is off, only stores the choice and answers 0 at once.
    if (m_model.networkPreference() == preference || !m_model.state().isRunning()) {
        m_model.setNetworkPreference(preference); // kept for the next start when the server is off
        call.answer(InstanceAnswer::done(0, explanation));
        return;
    }
    call.say(u"Restarting the server…"_s);
    // While this change is applied, `settled` stays false, so the answer waits for the server to
    // come back or for `serverTime` to run out.
    m_model.setNetworkPreference(preference);
    const auto outcome = [this, explanation] {
        const KestrinStatus now = status();
        // Success needs the server on and no read problem. Otherwise the answer is 4 with the read
        // problem, then the status sentence, then a fallback.
        return now.state == KestrinStatus::State::on && !m_model.readProblem()
                   ? InstanceAnswer::done(0, explanation)
                   : InstanceAnswer::done(4,
                                          m_model.readProblem().value_or(
                                              now.sentence.value_or(u"The server did not come back."_s)),
                                          now);
    };
    answerWhen(
        call, [this] { return settled(m_model); }, outcome, serverTime,
        [this] {
            return InstanceAnswer::done(4, u"The server has not answered again within a minute."_s, status());
        });
}

// Whichever comes first answers. After that, `InstanceCall::answer` finds the caller reset and
// ignores any later call. For example, a start that settles after 20 s answers then, and the 60 s
// timer either finds the call deleted or is ignored.
void InstanceCommands::answerWhen(InstanceCall& call, std::function<bool()> settled,
                                  std::function<InstanceAnswer()> answer, std::chrono::milliseconds within,
                                  std::function<InstanceAnswer()> late) {
    if (settled()) {
        call.answer(answer());
        return;
    }
    // Both belong to the call: a caller that hangs up takes them along, and a call answered once takes
    // no second answer.
    const auto answerOnceSettled = [&call, settled, answer] {
        if (settled())
            call.answer(answer());
    };
    connect(&m_model, &ServerViewModel::changed, &call, answerOnceSettled);
    connect(&m_model, &ServerViewModel::nowChanged, &call, answerOnceSettled); // a code that ran out
    QTimer::singleShot(within, &call, [&call, late] { call.answer(late()); });
}

} // namespace corvane
