/*
 * Builds the folders where a user's programs are looked for on Linux. forUser joins fixed system
 * and home folders with ones that environment variables can move, through folderFrom. For nvm,
 * nvmDirectory finds nvm's folder and nvmDefaultFolder follows the default alias to the highest
 * installed version it matches, and readAlias rejects any alias text that could lead outside that
 * folder.
 */
#include "LinuxProgramPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVersionNumber>

namespace corvane::LinuxProgramPlaces {

using namespace Qt::Literals::StringLiterals;

namespace {

// A folder the environment names, when it names an absolute one; else the usual place.
QString folderFrom(const Environment& environment, const QString& variable, const QString& usual) {
    const QString named = environment.value(variable);
    // An empty or relative value is ignored: NVM_DIR="nvm" gives the usual folder, while
    // "/opt/nvm/" gives "/opt/nvm".
    return QDir::isAbsolutePath(named) ? QDir::cleanPath(named) : usual;
}

QString nvmDirectory(const QString& home, const Environment& environment) {
    // nvm's installer puts it under XDG_CONFIG_HOME when that is set, else in ~/.nvm.
    const QString configHome = environment.value(u"XDG_CONFIG_HOME"_s);
    // XDG_CONFIG_HOME counts only when it is absolute and already holds an nvm folder; NVM_DIR,
    // when absolute, overrides either choice.
    const QString usual = QDir::isAbsolutePath(configHome) && QFileInfo(configHome + u"/nvm"_s).isDir()
                              ? QDir::cleanPath(configHome) + u"/nvm"_s
                              : home + u"/.nvm"_s;
    return folderFrom(environment, u"NVM_DIR"_s, usual);
}

// What an alias file holds: a version or another alias's name, never a way out of nvm's folder.
std::optional<QString> readAlias(const QString& nvm, const QString& name) {
    QFile file(nvm + u"/alias/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 256 bytes are read, and only the first line, trimmed, is kept.
    const QString target = QString::fromUtf8(file.read(256)).section(u'\n', 0, 0).trimmed();
    static const QRegularExpression plain(u"^[A-Za-z0-9*][A-Za-z0-9._*/-]*$"_s);
    // Slashes are allowed, so "lts/iron" passes, but a leading dot or slash and any ".." are
    // refused.
    if (!plain.match(target).hasMatch() || target.contains(u".."_s))
        return std::nullopt;
    return target;
}

} // namespace

std::optional<QString> nvmDefaultFolder(const QString& nvmDirectory) {
    // nvm follows an alias through the aliases it names; a few links are enough, and a loop ends here.
    std::optional<QString> named = readAlias(nvmDirectory, u"default"_s);
    // At most eight more reads: a loop such as a to b to a stops with whichever name it holds
    // then.
    for (int link = 0; named && link < 8; ++link) {
        std::optional<QString> next = readAlias(nvmDirectory, *named);
        if (!next)
            break;
        named = std::move(next);
    }
    if (!named)
        return std::nullopt;
    const bool newest = *named == u"node"_s || *named == u"stable"_s;
    static const QRegularExpression versionPattern(u"^v?([0-9]+(\\.[0-9]+){0,2})$"_s);
    const QRegularExpressionMatch wanted = versionPattern.match(*named);
    if (!newest && !wanted.hasMatch())
        return std::nullopt;
    // "v20.11" captures "20.11"; for "node" or "stable" nothing is captured and the prefix goes
    // unused.
    const QVersionNumber prefix = QVersionNumber::fromString(wanted.captured(1));

    const QString versions = nvmDirectory + u"/versions/node"_s;
    static const QRegularExpression installed(u"^v[0-9]+\\.[0-9]+\\.[0-9]+$"_s);
    std::optional<QVersionNumber> best;
    QString bestName;
    for (const QString& name : QDir(versions).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!installed.match(name).hasMatch())
            continue;
        const QVersionNumber version = QVersionNumber::fromString(name.mid(1));
        // A prefix of 20.11 matches v20.11.1 but not v20.1.0, since segments are compared whole.
        if (!newest && !prefix.isPrefixOf(version))
            continue;
        // The comparison is numeric, so v20.10.0 beats v20.9.3.
        if (!best || *best < version) {
            best = version;
            bestName = name;
        }
    }
    if (!best)
        return std::nullopt;
    return versions + u'/' + bestName + u"/bin"_s;
}

ProgramPlaces forUser(const QString& home, const Environment& environment) {
    QStringList personal{folderFrom(environment, u"NPM_CONFIG_PREFIX"_s, home + u"/.npm-global"_s) +
                         u"/bin"_s};
    if (const auto nvm = nvmDefaultFolder(nvmDirectory(home, environment)))
        personal.append(*nvm);
    personal.append({folderFrom(environment, u"VOLTA_HOME"_s, home + u"/.volta"_s) + u"/bin"_s,
                     folderFrom(environment, u"BUN_INSTALL"_s, home + u"/.bun"_s) + u"/bin"_s,
                     u"/home/linuxbrew/.linuxbrew/bin"_s, home + u"/.linuxbrew/bin"_s, u"/snap/bin"_s});
    return {
        .tools = {home + u"/.local/bin"_s},
        .personal = personal,
        .system = {u"/usr/local/bin"_s, u"/usr/bin"_s},
        .androidSdks = {home + u"/Android/Sdk"_s, u"/usr/lib/android-sdk"_s, u"/opt/android-sdk"_s},
    };
}

} // namespace corvane::LinuxProgramPlaces
