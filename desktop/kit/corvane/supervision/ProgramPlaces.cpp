/*
 * Spells out, for one program name, the full path it would have in each folder ProgramPlaces
 * searches.
 */
#include "ProgramPlaces.h"

namespace corvane {

QStringList ProgramPlaces::candidatesFor(QStringView name) const {
    QStringList candidates;
    for (const QString& folder : folders())
        candidates.append(QString(folder).append(u'/').append(name));
    // A folder listed in two groups, say /usr/bin in both personal and system, yields one
    // candidate kept at its first position.
    candidates.removeDuplicates();
    return candidates;
}

} // namespace corvane
