/*
 * Finds the application folder from the executable's folder and reads its Info.json; the bundle
 * identifier falls back to the configured default when the dictionary has none.
 */
#include "AppBundle.h"

#include <corvane/shell/AppConfiguration.h>

#include <QDir>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

AppBundle AppBundle::locate(const QString& executableFolder) {
    const QString folder = QDir::cleanPath(executableFolder);
    if (!folder.endsWith(u"/Contents/bin"_s))
        return {.path = folder, .info = {}};
    // For example, /opt/app/Contents/bin gives /opt/app, whose Contents/Info.json is then read.
    const QString bundle = folder.chopped(QStringView(u"/Contents/bin").size());
    return {.path = bundle, .info = readInfoDictionary(bundle + u"/Contents/Info.json"_s)};
}

QString AppBundle::bundleIdentifier() const {
    return stringEntry(info, u"CFBundleIdentifier"_s)
        .value_or(AppConfiguration::defaultBundleIdentifier.toString());
}

} // namespace corvane
