#pragma once

#include <corvane/ServerViewModel.h>
#include <corvane/instance/InstanceCall.h>
#include <corvane/instance/KestrinStatus.h>

#include <QObject>

#include <chrono>
#include <functional>

namespace corvane {

// What the running Kestrin does for a `kestrin` command from a shell: the panel's keys and readout,
// over the model the faces show. A command that changes what the server does answers once the change
// is done (or has failed), saying meanwhile what is under way; a quit answers once the server has
// stopped, as Kestrin ends. No secret the model holds (the admin key, API keys) is ever part of an
// answer.
class InstanceCommands : public QObject {
    Q_OBJECT
public:
    // How long a start or a network change may take before the answer says it did not finish, how
    // long the server may take to hand out a new pairing code, and how long a read of the code is
    // awaited (a server that has none says nothing new).
    static constexpr std::chrono::milliseconds serverTime{60'000};
    static constexpr std::chrono::milliseconds codeTime{8'000};
    static constexpr std::chrono::milliseconds codeReadTime{1'500};

    // `show` shows the face's panel and says what it did.
    InstanceCommands(ServerViewModel& model, int port, std::function<QString()> show,
                     QObject* parent = nullptr);

    void run(const InstanceRequest& request, InstanceCall& call);

    // The readout's fields as they are now.
    KestrinStatus status() const;

private:
    InstanceAnswer statusAnswer() const;
    InstanceAnswer codeAnswer() const;
    std::optional<QString> whyNoCode() const;
    void code(InstanceCall& call);
    void newCode(InstanceCall& call);
    void start(InstanceCall& call);
    void stop(InstanceCall& call);
    void quit(InstanceCall& call);
    void changeNetwork(InstanceCall& call, NetworkPreference preference);
    // Answers `call` with what `answer` makes once `settled` holds, checked now and at every change of
    // the model, or with `late` when the time is up.
    void answerWhen(InstanceCall& call, std::function<bool()> settled, std::function<InstanceAnswer()> answer,
                    std::chrono::milliseconds within, std::function<InstanceAnswer()> late);

    ServerViewModel& m_model;
    int m_port;
    std::function<QString()> m_show;
};

} // namespace corvane
