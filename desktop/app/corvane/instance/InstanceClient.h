#pragma once

#include <corvane/instance/InstanceAnswer.h>
#include <corvane/instance/InstanceRequest.h>

#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <variant>

namespace corvane {

// A `kestrin` asking the Kestrin already running for this user, over the single-instance socket.
namespace InstanceClient {

// Nobody of this user listens there.
struct NotRunning {
    bool operator==(const NotRunning&) const = default;
};
// It hung up without a word: a Kestrin from before these commands, which only ever showed itself.
struct SaidNothing {
    bool operator==(const SaidNothing&) const = default;
};
// It did not finish its answer in time.
struct TooSlow {
    bool operator==(const TooSlow&) const = default;
};
// It hung up in the middle of its answer.
struct HungUp {
    bool operator==(const HungUp&) const = default;
};
// It answered something this kestrin cannot read.
struct Unreadable {
    QString why;
    bool operator==(const Unreadable&) const = default;
};
using Failure = std::variant<NotRunning, SaidNothing, TooSlow, HungUp, Unreadable>;

// How long a caller waits for the socket to take it, and for an answer that needs nothing of the
// server; a command that waits for the server is given the listener's whole answer time.
inline constexpr std::chrono::milliseconds connectTime{1000};
inline constexpr std::chrono::milliseconds quickAnswerTime{10'000};

// Sends `request` to the Kestrin listening at `path` and waits up to `within` for the last line of its
// answer; each line before it that says what is under way goes to `progress`.
std::expected<InstanceAnswer, Failure> ask(const QString& path, const InstanceRequest& request,
                                           std::chrono::milliseconds within,
                                           const std::function<void(const QString&)>& progress);

} // namespace InstanceClient

} // namespace corvane
