/*
 * Builds an ordered list of places where adb might be and picks the first one that holds an
 * executable file, marking whether it is the copy under the application-support folder. `locate`
 * walks `candidates` and compares each path with `managedPath`, which is also the first candidate,
 * so the two strings match exactly. Removing our copy deletes its whole platform-tools folder.
 */
#include "AdbLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

// Nothing when the value is MustFetch, as with `isOurs`.
std::optional<QString> AdbSource::path() const {
    if (const auto* onDisk = std::get_if<OnDisk>(&value))
        return onDisk->path;
    return std::nullopt;
}

std::optional<bool> AdbSource::isOurs() const {
    if (const auto* onDisk = std::get_if<OnDisk>(&value))
        return onDisk->isOurs;
    return std::nullopt;
}

bool AdbLocator::isExecutableFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// Plain joining, not cleaned: "/s/Kestrin" gives "/s/Kestrin/platform-tools/adb".
QString AdbLocator::managedPath(const QString& applicationSupport) {
    return applicationSupport + u"/platform-tools/adb"_s;
}

QStringList AdbLocator::candidates(const QString& applicationSupport) const {
    // First in the list, so `locate` prefers our copy whenever it exists.
    QStringList found{managedPath(applicationSupport)};
    QStringList sdks;
    for (const QString& sdk : {u"ANDROID_HOME"_s, u"ANDROID_SDK_ROOT"_s})
        if (const QString root = environment.value(sdk); !root.isEmpty())
            sdks.append(root);
    // The environment's SDKs come before the system's usual ones; cleanPath drops a trailing
    // slash, so "/sdk/" and "/sdk" become one candidate.
    for (const QString& sdk : sdks + places.androidSdks)
        found.append(QDir::cleanPath(sdk) + u"/platform-tools/adb"_s);
    // PATH before the login shell's path; SkipEmptyParts drops the empty entries that "::" would
    // give.
    for (const QString& searchPath : {environment.value(u"PATH"_s), loginShellPath})
        for (const QString& folder : searchPath.split(u':', Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(folder)) // a relative entry would depend on where Kestrin was started
                found.append(QDir::cleanPath(folder) + u"/adb"_s);
    found.append(places.candidatesFor(u"adb"));
    // The first occurrence of each path stays, so the order above holds.
    found.removeDuplicates();
    return found;
}

AdbSource AdbLocator::locate(const QString& applicationSupport) const {
    const QString ours = managedPath(applicationSupport);
    // Stops at the first path `exists` accepts; later candidates are never asked.
    for (const QString& candidate : candidates(applicationSupport))
        if (exists(candidate))
            return {AdbSource::OnDisk{candidate, candidate == ours}};
    // The default value is MustFetch.
    return {};
}

// std::filesystem rather than QDir, whose removal keeps the system's reason for a failure to itself.
std::expected<void, QString> AdbLocator::removeManaged(const QString& applicationSupport) {
    const std::filesystem::path folder(
        QFile::encodeName(applicationSupport + u"/platform-tools"_s).toStdString());
    std::error_code error;
    // A missing folder sets no error, so having no copy counts as success.
    std::filesystem::remove_all(folder, error);
    if (error)
        return std::unexpected(QString::fromLocal8Bit(error.message()) + u'.');
    return {};
}

} // namespace corvane
