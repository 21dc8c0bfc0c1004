#include "TerminalText.h"

namespace corvane::TerminalText {

namespace {

bool reordersText(char16_t unit) {
    return (unit >= 0x202a && unit <= 0x202e) || (unit >= 0x2066 && unit <= 0x2069);
}

// What a terminal would obey rather than show.
bool obeyed(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || reordersText(unit);
}

// Pads the lowercase hex to the given width, e.g. 0x1b with 2 digits gives 1b.
QString hex(char16_t unit, int digits) {
    return QString::number(static_cast<uint>(unit), 16).rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString visible(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\n' || !obeyed(unit))
            shown.append(character);
        else
            shown.append(unit < 0x100 ? QStringLiteral("\\x") + hex(unit, 2)
                                      : QStringLiteral("\\u") + hex(unit, 4));
    }
    return shown;
}

QString escapedInJson(QStringView json) {
    QString escaped;
    escaped.reserve(json.size());
    for (const QChar character : json) {
        if (obeyed(character.unicode()))
            escaped.append(QStringLiteral("\\u") + hex(character.unicode(), 4));
        else
            escaped.append(character);
    }
    return escaped;
}

} // namespace corvane::TerminalText
