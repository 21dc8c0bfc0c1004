#include "PopupPlacement.h"

#include <algorithm>

namespace corvane::PopupPlacement {

namespace {

bool inUpperHalf(const QRect& anchor, const QRect& screen) {
    return anchor.center().y() < screen.center().y();
}

} // namespace

QPoint place(const QRect& anchor, QSize popup, const QRect& available, int gap) {
    const bool iconInUpperHalf = inUpperHalf(anchor, available);
    const int y = iconInUpperHalf ? anchor.bottom() + 1 + gap : anchor.top() - gap - popup.height();
    const int x = anchor.right() + 1 - popup.width();
    // Keep it on screen; when it cannot fit, its top left shows, where its content begins.
    const int left = std::max(available.left(), std::min(x, available.right() + 1 - popup.width()));
    const int top = std::max(available.top(), std::min(y, available.bottom() + 1 - popup.height()));
    return {left, top};
}

int roomBeside(const QRect& anchor, const QRect& available, int gap) {
    const int beside = inUpperHalf(anchor, available) ? available.bottom() - anchor.bottom() - gap
                                                      : anchor.top() - available.top() - gap;
    // An icon outside the free area (on a bar the desktop counts in it, or none) leaves the whole area.
    return std::clamp(beside - gap, 0, available.height() - 2 * gap);
}

EdgeAnchor anchorAgainstEdges(const QRect& anchor, QSize popup, const QRect& screen, int gap) {
    const int left = place(anchor, popup, screen, gap).x() - screen.left();
    if (inUpperHalf(anchor, screen))
        return {.edges = Qt::TopEdge | Qt::LeftEdge, .margins = QMargins(left, gap, 0, 0)};
    return {.edges = Qt::BottomEdge | Qt::LeftEdge, .margins = QMargins(left, 0, 0, gap)};
}

} // namespace corvane::PopupPlacement
