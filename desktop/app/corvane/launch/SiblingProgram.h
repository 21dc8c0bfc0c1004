#pragma once

#include <string>

namespace corvane::SiblingProgram {

// The programs of Kestrin's bin folder. kestrin loads no library of the toolkit: it decides the face
// and becomes kestrin-tray (Kestrin with its windows) or kestrin-term (the terminal face, and the
// commands for a running Kestrin), so that neither start carries the other's libraries.
inline constexpr char launcher[] = "kestrin";
inline constexpr char tray[] = "kestrin-tray";
inline constexpr char terminal[] = "kestrin-term";

// Replaces this process with the program `fileName` beside this one's file, with the same arguments and
// environment (and the same process id, which a service manager or a test may be following). Comes
// back only when that failed, with the system's reason.
std::string replaceThisProcess(const char* fileName, char* argv[]);

} // namespace corvane::SiblingProgram
