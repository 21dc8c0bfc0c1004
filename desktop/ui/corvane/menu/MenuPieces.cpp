/*
 * Small text pieces for the menu. Helpers make 13-point sentence labels in glass or chassis
 * colours. LampLine pairs a lamp with such a sentence. AddressText is a mouse-selectable
 * monospaced label that picks the largest of three sizes its text fits. The pieces retext or refit
 * themselves only when given new text or a new size.
 */
#include "MenuPieces.h"

#include <corvane/controls/FU.h>
#include <corvane/controls/FieldUnitText.h>
#include <corvane/controls/Lamp.h>

#include <QHBoxLayout>

namespace corvane::menu {

namespace {

QLabel* sentence(const QString& text, const QColor& colour) {
    return FieldUnitText::sentence(text, FieldUnitText::text(13), colour);
}

} // namespace

void setSentence(QLabel* label, const QString& text, const QColor& colour) {
    FieldUnitText::setColour(*label, colour);
    label->setText(text);
}

QLabel* glassSentence(const QString& text, bool dim) {
    return sentence(text, dim ? FU::dDim : FU::dText);
}

QLabel* chassisSentence(const QString& text, bool ink) {
    return sentence(text, ink ? FU::ink : FU::silk);
}

LampLine::LampLine(QWidget* parent)
    : QWidget(parent)
    , m_lamp(new Lamp(ReadoutLamp::off, 8))
    , m_text(glassSentence()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top, the lamp stays beside the first line when the sentence wraps.
    row->addWidget(m_lamp, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

void LampLine::set(ReadoutLamp lamp, const QString& text, const QString& spoken) {
    // An empty spoken string makes the shown text the accessible name.
    m_lamp->setMode(lamp);
    m_text->setText(text);
    if (const QString& name = spoken.isEmpty() ? text : spoken; name != accessibleName())
        setAccessibleName(name); // a screen reader hears of every change, and this one is none
}

AddressText::AddressText(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Selectable by mouse, so the address can be copied.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FieldUnitText::setColour(*this, FU::dText);
    setFont(FieldUnitText::monospaced(m_points, 0));
}

void AddressText::setAddress(const QString& address) {
    if (address == text())
        return; // fitted already: measuring it again would shape it at every size
    setText(address);
    fit();
}

void AddressText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void AddressText::fit() {
    int chosen = 12;
    // The first size whose width fits wins. Example: with 200 pixels of room, text measuring 230
    // at 16 and 200 at 14 gets 14.
    for (const int points : {16, 14, 12}) {
        if (QFontMetrics(FieldUnitText::monospaced(points, 0)).horizontalAdvance(text()) <= width()) {
            chosen = points;
            break;
        }
    }
    // Wraps only when even 12 points is too wide; the size is then 12.
    const bool wraps = QFontMetrics(FieldUnitText::monospaced(12, 0)).horizontalAdvance(text()) > width();
    // Nothing changed: the font is not set again, so the label is not laid out again.
    if (chosen == m_points && wordWrap() == wraps)
        return;
    m_points = chosen;
    setWordWrap(wraps);
    setFont(FieldUnitText::monospaced(m_points, 0));
}

} // namespace corvane::menu
