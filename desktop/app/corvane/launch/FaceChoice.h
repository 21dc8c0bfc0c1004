#pragma once

namespace corvane {

// Whether the command line gives a command for the running Kestrin (a word that is not an option).
bool givesACommand(int argc, char* argv[]);

// Whether this start should show the tray: a display answers, and the command line asks for no command,
// the terminal, help or the version.
bool wantsTray(int argc, char* argv[]);

} // namespace corvane
