#pragma once

#include <string>

namespace corvane::GraphicalSession {

// Where the environment says a display server is. Plain strings: the launcher asks before it loads
// any library of the toolkit.
struct DisplayEnvironment {
    std::string waylandDisplay; // WAYLAND_DISPLAY: a socket name in the runtime folder, or a path
    std::string x11Display;     // DISPLAY: [host]:number[.screen]
    std::string runtimeFolder;  // XDG_RUNTIME_DIR

    static DisplayEnvironment ofThisProcess();
    bool operator==(const DisplayEnvironment&) const = default;
};

// Whether a display server answers where the environment says one is (DISPLAY for X11,
// WAYLAND_DISPLAY for Wayland). A variable left over from elsewhere, such as an ssh session that
// forwards no display, must lead to the terminal face, not to the toolkit giving up at start.
bool answers(const DisplayEnvironment& environment);

} // namespace corvane::GraphicalSession
