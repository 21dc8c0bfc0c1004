#pragma once

#include <corvane/tray/EdgeAnchoring.h>

#include <memory>

namespace corvane::LayerShellAnchoring {

// What holds the panel against the screen's edges: Wayland's layer shell, where Kestrin was built with
// KDE's LayerShellQt and the compositor offers the protocol (sway, KDE Plasma, Hyprland); none
// elsewhere (X11, GNOME, a build without LayerShellQt), where the panel goes where it went before.
std::unique_ptr<EdgeAnchoring> offered();

} // namespace corvane::LayerShellAnchoring
