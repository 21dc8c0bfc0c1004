#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// The running Kestrin as `kestrin status --json` prints it: named fields that scripts and status bars
// read, and that keep their names from one version to the next.
struct KestrinStatus {
    enum class State { on, off, starting, problem };

    State state = State::off;
    QString headline;                       // the readout's word: "ON", "OFF", "STARTING", "PROBLEM"
    std::optional<QString> sentence;        // what the readout says under it, when anything
    int port = 0;                           // the server's port
    std::optional<qint64> process;          // the server's process while it runs
    bool homeNetwork = false;               // the setting: the home network may reach the server
    bool networkChanging = false;           // the server is restarting for a change of that setting
    std::optional<bool> answersHomeNetwork; // whether the running server answers the home network
    std::optional<QString> reach;           // how the phone reaches this computer, in words
    std::optional<QString> address;         // the address the phone dials
    QStringList alternates;                 // other addresses that work as well
    std::optional<QString> voiceState;      // "off", "downloading", "preparing", "ready", "failed", "unknown"
    std::optional<QString> voice;           // the server's own sentence about its voice model
    std::optional<QString> code;            // the pairing code while it is good
    std::optional<qint64> secondsLeft;      // how long it stays good

    // 0 when on, 3 when off or not yet on, 4 on a problem: the exit status of `kestrin status`.
    int exitStatus() const;

    QJsonObject toJson() const;
    // Only the pairing code's fields, with the state they depend on.
    QJsonObject codeJson() const;
    // What a running Kestrin sent; nothing when any field is missing or of the wrong kind.
    static std::optional<KestrinStatus> fromJson(const QJsonObject& object);

    static QString toRaw(State state);

    bool operator==(const KestrinStatus&) const = default;
};

} // namespace corvane
