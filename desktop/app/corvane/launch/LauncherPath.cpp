/*
 * Maps the tray's or terminal's program file to the launcher beside it; any other file name comes
 * back unchanged.
 */
#include "LauncherPath.h"

#include <corvane/launch/SiblingProgram.h>

#include <QDir>
#include <QFileInfo>

namespace corvane {

QString launcherPath(const QString& applicationFilePath) {
    const QFileInfo file(applicationFilePath);
    const QString name = file.fileName();
    // For example, /opt/bin/kestrin-term gives /opt/bin/kestrin.
    return name == QLatin1StringView(SiblingProgram::tray) ||
                   name == QLatin1StringView(SiblingProgram::terminal)
               ? file.dir().filePath(QLatin1StringView(SiblingProgram::launcher))
               : applicationFilePath;
}

} // namespace corvane
