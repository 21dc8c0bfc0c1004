#pragma once

#include <corvane/controls/FU.h>

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace corvane::FieldUnitShapes {

// Draws a rounded shape with a 1-point outline inside its edge (the pen's middle runs half a point in),
// so that outlined and plain shapes of one size line up.
inline void drawOutlined(QPainter& painter, const QRectF& shape, qreal radius) {
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

// A raised part, a key cap or a knob: its side, the face's shape `drop` points below `face` in `side`,
// then the face over it, filled with `fill` and outlined in `outline`. A pressed face is drawn
// `sunk` points lower, nearer its side, which stays where it is.
inline void drawRaised(QPainter& painter, const QRectF& face, qreal radius, qreal drop, const QColor& side,
                       const QBrush& fill, const QColor& outline, qreal sunk = 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(side);
    painter.drawRoundedRect(face.translated(0, drop), radius, radius);
    painter.setBrush(fill);
    painter.setPen(QPen(outline, 1));
    drawOutlined(painter, face.translated(0, sunk), radius);
}

// The ring a control shows while it has the keyboard's focus, just inside `shape`: a line of ink with
// a line of paper inside it, so that one of the two stands out clearly (3:1 and more) on every face
// and ground of the look, the orange key and the dark glass included.
// Both lines lie on whole device pixels, so that the ring stays crisp at fractional scales too.
inline void drawFocusRing(QPainter& painter, const QRectF& shape, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The shape's edges on the device's pixel grid, and the lines' widths in whole device pixels.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = std::max(1e-3, toDevice.m11());
    const QRectF device = toDevice.mapRect(shape);
    const QRectF snapped =
        toDevice.inverted().mapRect(QRectF(QPointF(std::round(device.left()), std::round(device.top())),
                                           QPointF(std::round(device.right()), std::round(device.bottom()))));
    const auto wholePixels = [ratio](qreal points) {
        return std::max(1.0, std::round(points * ratio)) / ratio;
    };
    // As wide as each other, whatever the scale rounds them to, so that on a ground like either line
    // the other still makes half the ring.
    const qreal ink = wholePixels(2);
    const qreal paper = ink;
    const auto ringAt = [&](qreal inset) {
        painter.drawRoundedRect(snapped.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset),
                                std::max(0.0, radius - inset));
    };
    painter.setPen(QPen(FU::ink, ink));
    ringAt(ink / 2);
    painter.setPen(QPen(FU::keyHi, paper));
    ringAt(ink + paper / 2);
    painter.restore();
}

} // namespace corvane::FieldUnitShapes
