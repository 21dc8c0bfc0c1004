// A build without KDE's LayerShellQt (Qt 6.4's Debian 12 has none): nothing holds the panel, and the
// compositor places it.
#include <corvane/tray/LayerShellAnchoring.h>

namespace corvane::LayerShellAnchoring {

std::unique_ptr<EdgeAnchoring> offered() {
    return nullptr;
}

} // namespace corvane::LayerShellAnchoring
