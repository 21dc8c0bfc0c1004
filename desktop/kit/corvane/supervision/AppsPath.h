#pragma once

#include <corvane/supervision/LoginShellPathResult.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace corvane::AppsPath {

inline constexpr QStringView environmentKey = u"CORVANE_APPS_PATH";

// The search path for the programs the server runs for the user: the login shell's folders first,
// else the server's own path followed by whichever of `fallbacks` (the folders where people commonly
// keep their programs) exist.
QString forApps(const LoginShellPathResult& loginShell, const QString& serverPath,
                const QStringList& fallbacks, const std::function<bool(const QString&)>& directoryExists);

} // namespace corvane::AppsPath
