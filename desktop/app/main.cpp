// kestrin: the way in. It loads no library of the toolkit, decides the face and becomes the program
// for it: kestrin-tray when a display answers, kestrin-term otherwise (and for a command to the running
// Kestrin, help or the version).

#include <corvane/launch/FaceChoice.h>
#include <corvane/launch/SiblingProgram.h>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    using namespace corvane;
    if (wantsTray(argc, argv)) {
        // Only comes back when the tray's program could not be started: the terminal face then runs,
        // rather than nothing.
        const std::string reason = SiblingProgram::replaceThisProcess(SiblingProgram::tray, argv);
        std::fprintf(stderr, "Kestrin could not open its tray (%s), so it runs in this terminal.\n",
                     reason.c_str());
    }
    const std::string reason = SiblingProgram::replaceThisProcess(SiblingProgram::terminal, argv);
    std::fprintf(stderr, "Kestrin could not start its program %s (%s).\n", SiblingProgram::terminal,
                 reason.c_str());
    return 1;
}
