#pragma once

#include <corvane/instance/InstanceClient.h>
#include <corvane/instance/InstanceRequest.h>

#include <QString>

#include <cstdio>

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

    // Asks the Kestrin at `socket` (the one for `port`), printing the answer to `output` and what went
    // wrong to `errors`; gives the exit status.
    int run(const QString& socket, int port, std::FILE* output, std::FILE* errors) const;

    // What went wrong, in the user's words; nothing when no Kestrin runs, which each caller says its own way.
    static QString failure(const InstanceClient::Failure& failure, const InstanceRequest& request, int port);
};

} // namespace corvane
