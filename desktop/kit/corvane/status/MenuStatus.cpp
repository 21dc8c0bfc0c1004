/*
 * Maps the supervisor's server state, together with any setup problem, to the menu's headline
 * block: a word, a lamp, an optional sentence, detail lines and a plain line for trays. One
 * std::visit over the state's variant picks one lambda per case, so each state yields exactly one
 * MenuStatus. The port is shown only while the server runs.
 */
#include "MenuStatus.h"

#include <corvane/status/MenuWords.h>
#include <corvane/support/Overloaded.h>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

MenuStatus MenuStatus::from(const ServerState& state, const std::optional<QString>& setupProblem, int port) {
    // A setup problem returns before the state is looked at, so even a running server reads
    // PROBLEM; it borrows the waiting lamp and problem line that the Failed case uses.
    if (setupProblem)
        return {.headline = u"PROBLEM"_s,
                .lamp = ReadoutLamp::waiting,
                .sentence = *setupProblem,
                .line = MenuWords::problemLine.toString()};
    return std::visit(Overloaded{
                          [&](const ServerState::Running& running) {
                              // Only this case fills detail: with port 8080 and pid 4242 the lines
                              // read "PORT 8080" and "PROCESS 4242". Sentence stays empty.
                              return MenuStatus{
                                  .headline = u"ON"_s,
                                  .lamp = ReadoutLamp::live,
                                  .detail = {u"PORT %1"_s.arg(port), u"PROCESS %1"_s.arg(running.pid)},
                                  .line = MenuWords::onLine.toString()};
                          },
                          [](const ServerState::Stopped&) {
                              return MenuStatus{.headline = u"OFF"_s,
                                                .lamp = ReadoutLamp::off,
                                                .sentence = MenuWords::offSentence.toString(),
                                                .line = MenuWords::offLine.toString()};
                          },
                          [](const ServerState::Starting&) {
                              // Starting carries neither sentence nor detail, only the working
                              // lamp.
                              return MenuStatus{.headline = u"STARTING"_s,
                                                .lamp = ReadoutLamp::working,
                                                .line = MenuWords::startingLine.toString()};
                          },
                          [](const ServerState::Failed& failed) {
                              // The sentence is the failure's own message, word for word.
                              return MenuStatus{.headline = u"PROBLEM"_s,
                                                .lamp = ReadoutLamp::waiting,
                                                .sentence = failed.failure.message(),
                                                .line = MenuWords::problemLine.toString()};
                          },
                      },
                      state.value());
}

} // namespace corvane
