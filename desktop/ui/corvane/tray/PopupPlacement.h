#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace corvane::PopupPlacement {

// Where a popup of `popup` size goes beside `anchor` (the tray icon, in screen coordinates) so that
// it lies wholly within `available` (the screen less its panels): below an icon in the upper half of
// the screen and above one in the lower half, its right edge under the icon's, then moved as little
// as it takes to be on screen. A popup larger than the screen starts at the screen's top left.
QPoint place(const QRect& anchor, QSize popup, const QRect& available, int gap = 4);
// How tall a popup placed so may be and still lie wholly on its side of `anchor` within `available`, `gap`
// clear of the icon and of the far edge: taller, it scrolls.
int roomBeside(const QRect& anchor, const QRect& available, int gap = 4);

// A popup held against edges of its screen, as Wayland's layer shell holds a surface: the compositor
// keeps it clear of the bars that reserve their edge, so only the edge and the distance along it are
// the client's to choose.
struct EdgeAnchor {
    Qt::Edges edges;
    QMargins margins;
    bool operator==(const EdgeAnchor&) const = default;
};

// The same place as place() gives, held against the screen's edges: the top edge for an icon in the
// upper half of `screen` and the bottom edge for one in the lower half, `gap` from the bar there, and
// the left edge at the distance place() puts it from the screen's left.
EdgeAnchor anchorAgainstEdges(const QRect& anchor, QSize popup, const QRect& screen, int gap = 4);

} // namespace corvane::PopupPlacement
