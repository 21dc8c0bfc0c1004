#include "FieldUnitFonts.h"

#include <QDir>
#include <QFontDatabase>

#include <optional>
#include <utility>

namespace corvane::FieldUnitFonts {

int registerFonts(const QString& folder) {
    int registered = 0;
    const QDir fonts(folder);
    // Filtered by hand: a name filter is a wildcard, which Qt turns into a regular expression, and this
    // would be the only one a running Kestrin compiles.
    for (const QString& name : fonts.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(u".ttf") && QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0)
            ++registered;
    return registered;
}

namespace {

// The folder still to register; none once it was.
std::optional<QString>& pendingFolder() {
    static std::optional<QString> folder;
    return folder;
}

} // namespace

void registerLater(const QString& folder) {
    pendingFolder() = folder;
}

void registerWhenFirstNeeded() {
    if (const std::optional<QString> folder = std::exchange(pendingFolder(), std::nullopt))
        registerFonts(*folder);
}

} // namespace corvane::FieldUnitFonts
