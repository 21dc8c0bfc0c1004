#pragma once

#include <QStringView>

#include <array>

namespace corvane::FieldUnitFont {

// The display typeface, by PostScript name: bold for cells and small display captions, black for large
// display headlines.
inline constexpr QStringView medium = u"Doto-Medium";
inline constexpr QStringView bold = u"Doto-Bold";
inline constexpr QStringView black = u"Doto-Black";
inline constexpr std::array<QStringView, 3> all{medium, bold, black};

// The faces of captions, keys, addresses (monospaced) and sentences, by family. Named rather than
// left to the desktop, so that the look and its measures are the same on every machine; where they
// are not installed, fontconfig's nearest monospaced and sans-serif faces stand in.
inline constexpr QStringView monospaced = u"DejaVu Sans Mono";
inline constexpr QStringView sentences = u"DejaVu Sans";

// The resource folder of the application that holds the font files.
inline constexpr QStringView bundleFolder = u"Fonts";

} // namespace corvane::FieldUnitFont
