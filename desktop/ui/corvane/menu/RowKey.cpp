/*
 * Paints a menu row key with its lowercased title at the left, a chevron at the right and optional
 * small print either just before the chevron or stacked under the title. Whether it stacks depends
 * only on whether the given width is below the one-line width, so sizing and painting make the
 * same choice. sizeHint asks for the one-line width, and minimumSizeHint lets a layout shrink the
 * key to the stacked width. heightForWidth then adds room for the second line.
 */
#include "RowKey.h"

#include <corvane/controls/FU.h>
#include <corvane/controls/FieldUnitText.h>

#include <QPainter>

namespace corvane::menu {

namespace {

constexpr int inset = 14;
constexpr int smallPrintGap = 10; // between the small print and the chevron, and the title
constexpr int stackedPadding = 6; // above the title and below the small print under it
const QString chevron = QStringLiteral("\u203A");

QFont smallPrintFont() {
    return FieldUnitText::monospaced(11, 0.6);
}

} // namespace

RowKey::RowKey(const QString& title, QWidget* parent)
    : Key(title, {KeyStyle::Variant::chassis, true}, parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout picks the width first and then asks heightForWidth, which a stacked row needs in
    // order to grow taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowKey::setSmallPrint(const QString& smallPrint) {
    // Equal text returns early, so a caller may set the same small print repeatedly without
    // relayout or repaint.
    if (smallPrint == m_smallPrint)
        return;
    m_smallPrint = smallPrint;
    setAccessibleDescription(smallPrint);
    // The small print changes besideWidth and therefore whether the row stacks, so the layout must
    // ask again.
    updateGeometry();
    update();
}

int RowKey::besideWidth() const {
    const QFontMetrics metrics(font());
    const int smallPrint =
        m_smallPrint.isEmpty()
            ? 0
            : QFontMetrics(smallPrintFont()).horizontalAdvance(m_smallPrint) + smallPrintGap;
    // For example, with a title 80 wide, small print 50 and a chevron 6: 28 + 80 + 10 + 60 + 6 =
    // 184.
    return 2 * inset + metrics.horizontalAdvance(text().toLower()) + smallPrintGap + smallPrint +
           metrics.horizontalAdvance(chevron);
}

int RowKey::stackedWidth() const {
    const QFontMetrics metrics(font());
    // Stacked lines share one column, so only the wider of the two counts.
    const int words = std::max(metrics.horizontalAdvance(text().toLower()),
                               QFontMetrics(smallPrintFont()).horizontalAdvance(m_smallPrint));
    return 2 * inset + words + smallPrintGap + metrics.horizontalAdvance(chevron);
}

QSize RowKey::sizeHint() const {
    const int width = besideWidth();
    return {width, heightForWidth(width)};
}

QSize RowKey::minimumSizeHint() const {
    // With empty small print both widths are equal, so the key never goes below its one-line
    // width.
    const int width = std::min(besideWidth(), stackedWidth());
    return {width, heightForWidth(width)};
}

int RowKey::heightForWidth(int width) const {
    const int oneLine = Key::sizeHint().height();
    if (!stacked(width))
        return oneLine;
    const int words = QFontMetrics(font()).height() + QFontMetrics(smallPrintFont()).height();
    // A stacked row is never shorter than a one-line key.
    return std::max(oneLine, words + 2 * stackedPadding + static_cast<int>(side));
}

void RowKey::paintLabel(QPainter& painter, const QRectF& face) {
    const QRectF inside = face.adjusted(inset, 0, -inset, 0);
    painter.drawText(inside, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, chevron);
    if (!stacked(width())) {
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text().toLower());
        if (m_smallPrint.isEmpty())
            return;
    }
    const qreal chevronWidth = painter.fontMetrics().horizontalAdvance(chevron);
    const QRectF words = inside.adjusted(0, 0, -(chevronWidth + smallPrintGap), 0);
    const QColor ink = painter.pen().color();
    const QFont smallPrint = smallPrintFont();
    // The silk ink applies only to the small print; the saved ink is restored for the title.
    if (style().variant == KeyStyle::Variant::chassis)
        painter.setPen(FU::silk);
    if (!stacked(width())) {
        painter.setFont(smallPrint);
        painter.drawText(words, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_smallPrint);
        return;
    }
    // The title above, the small print under it, the pair in the middle of the face.
    const QFontMetricsF titleMetrics(font());
    const QFontMetricsF smallMetrics(smallPrint);
    const qreal top = words.top() + (words.height() - titleMetrics.height() - smallMetrics.height()) / 2;
    const QRectF titleLine(words.left(), top, words.width(), titleMetrics.height());
    const QRectF smallLine(words.left(), titleLine.bottom(), words.width(), smallMetrics.height());
    painter.setFont(smallPrint);
    painter.drawText(smallLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_smallPrint);
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text().toLower());
}

} // namespace corvane::menu
