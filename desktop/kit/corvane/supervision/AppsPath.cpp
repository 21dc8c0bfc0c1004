/*
 * Builds the search path for the programs the server runs, from the login shell's answer when
 * there is one.
 */
#include "AppsPath.h"

#include <corvane/supervision/ServerLaunchPlan.h>

namespace corvane::AppsPath {

QString forApps(const LoginShellPathResult& loginShell, const QString& serverPath,
                const QStringList& fallbacks, const std::function<bool(const QString&)>& directoryExists) {
    const QStringList serverEntries = splitSearchPath(serverPath);
    // When the login shell answered, its folders come first and the server's entries follow; the
    // fallbacks are then never consulted.
    if (const QString* shellPath = loginShell.path())
        return joinSearchPath(splitSearchPath(*shellPath) + serverEntries);
    QStringList pieces = serverEntries;
    // Fallback folders keep their given order and are appended only where directoryExists says
    // yes.
    for (const QString& folder : fallbacks) {
        if (directoryExists(folder))
            pieces.append(folder);
    }
    return joinSearchPath(pieces);
}

} // namespace corvane::AppsPath
