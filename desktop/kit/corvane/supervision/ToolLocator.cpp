/*
 * Returns the first candidate the injected exists predicate accepts, in the caller's order;
 * nullopt for an empty list or no match.
 */
#include "ToolLocator.h"

namespace corvane {

std::optional<QString> ToolLocator::firstExisting(const QStringList& candidates) const {
    for (const QString& candidate : candidates) {
        if (exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace corvane
