#pragma once

#include <QString>

namespace corvane::FieldUnitFonts {

// Makes the display faces in `folder` (every .ttf file) available to this process. A file that cannot
// be registered is skipped; a missing or empty folder registers nothing. Gives how many files took.
int registerFonts(const QString& folder);

// The faces in `folder` are registered by `registerWhenFirstNeeded`, not now: loading them starts the
// font machinery, which a tray that has shown nothing but its icon does without.
void registerLater(const QString& folder);
// Registers the faces `registerLater` named, the first time only: called before a screen is built.
void registerWhenFirstNeeded();

} // namespace corvane::FieldUnitFonts
