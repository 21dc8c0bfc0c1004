#include "FaceChoice.h"

#include <corvane/launch/GraphicalSession.h>

#include <string_view>

namespace corvane {

bool givesACommand(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (!std::string_view(argv[i]).starts_with('-'))
            return true;
    return false;
}

bool wantsTray(int argc, char* argv[]) {
    // A command for the running Kestrin is answered in the terminal, never by a new tray.
    if (givesACommand(argc, argv))
        return false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--headless" || argument == "-h" || argument == "--help" || argument == "-v" ||
            argument == "--version")
            return false;
    }
    return GraphicalSession::answers(GraphicalSession::DisplayEnvironment::ofThisProcess());
}

} // namespace corvane
