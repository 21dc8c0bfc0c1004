#pragma once

#include <corvane/instance/InstanceClient.h>
#include <corvane/instance/InstanceRequest.h>

#include <QString>

#include <cstdio>
#include <expected>

namespace corvane {

// A command given to `kestrin` in a shell, for the Kestrin already running for this user and port:
// asked over the single-instance socket, its answer printed, its exit status returned. A command
// never starts a Kestrin or a server of its own.
struct KestrinCommand {
    // The exit statuses beside the answer's own (0 done or on, 3 off, 4 a problem).
    static constexpr int notRunning = 1;
    static constexpr int noAnswer = 2;

    InstanceRequest request;
    bool json = false; // the readout's fields as one JSON object, for scripts and status bars

    using Answer = std::expected<InstanceAnswer, InstanceClient::Failure>;

    // Asks the Kestrin at `socket`, printing to `output` what it says is under way.
    Answer ask(const QString& socket, std::FILE* output) const;
    // Prints the answer of the Kestrin for `port` to `output`, or what went wrong to `errors`; gives the
    // exit status.
    int report(const Answer& answer, int port, std::FILE* output, std::FILE* errors) const;
    int run(const QString& socket, int port, std::FILE* output, std::FILE* errors) const {
        return report(ask(socket, output), port, output, errors);
    }
};

} // namespace corvane
