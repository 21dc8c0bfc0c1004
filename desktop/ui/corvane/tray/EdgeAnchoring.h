#pragma once

#include <corvane/tray/PopupPlacement.h>

class QWindow;

namespace corvane {

// Holds a window against edges of its screen, on compositors that let a client do that though not
// place a window (Wayland's layer shell): how the panel opens beside its icon there.
class EdgeAnchoring {
public:
    virtual ~EdgeAnchoring() = default;
    // Holds `window` (made but not yet shown, or shown and being moved) at `anchor`, above other
    // windows, taking the keyboard when shown.
    virtual void hold(QWindow& window, const PopupPlacement::EdgeAnchor& anchor) = 0;
};

} // namespace corvane
