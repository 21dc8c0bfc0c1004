#include "XdgApplicationEntry.h"

#include <corvane/freedesktop/DesktopEntryText.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Marks an entry as a folder copy's, so that a packaged copy knows it may take it away.
constexpr QStringView folderCopyKey = u"X-Kestrin-Folder-Copy";

// A desktop-file id that is safe as a file name and an Icon value: letters, digits, '.', '_', '-'.
bool isSafeIdentifier(const QString& identifier) {
    static const QRegularExpression safe(u"^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"_s);
    return safe.match(identifier).hasMatch();
}

// The folder's entry with this copy's program and the installed icon's name in place of its own.
QByteArray entryFor(const QByteArray& folderEntry, const QString& program, const QString& icon) {
    QStringList lines;
    bool inMainGroup = false;
    for (const QString& line : QString::fromUtf8(folderEntry).split(u'\n')) {
        if (line.startsWith(u'['))
            inMainGroup = line.trimmed() == u"[Desktop Entry]"_s;
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (inMainGroup && line.contains(u'=') && key == u"Exec"_s) {
            lines.append(u"Exec="_s + desktopEntryExec(program));
            lines.append(u"TryExec="_s + desktopEntryString(program));
            lines.append(folderCopyKey.toString() + u"=true"_s);
        } else if (inMainGroup && line.contains(u'=') && key == u"Icon"_s) {
            lines.append(u"Icon="_s + icon);
        } else if (!(inMainGroup && (key == u"TryExec"_s || key == folderCopyKey))) {
            lines.append(line);
        }
    }
    return lines.join(u'\n').toUtf8();
}

// Writes `content` at `path` unless it is there already; answers whether it wrote.
std::expected<bool, QString> writeIfDifferent(const QString& path, const QByteArray& content) {
    if (QFileInfo(path).isFile() && contentOf(path) == content)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return std::unexpected(u"The folder %1 could not be created."_s.arg(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return std::unexpected(u"%1 could not be written: %2"_s.arg(path, file.errorString()));
    return true;
}

} // namespace

XdgApplicationEntry::XdgApplicationEntry(QString bundlePath, QString identifier, bool packaged,
                                         QString dataHome)
    : m_bundlePath(std::move(bundlePath))
    , m_identifier(std::move(identifier))
    , m_packaged(packaged)
    , m_dataHome(std::move(dataHome)) {}

bool XdgApplicationEntry::applies() const {
    return !m_packaged && isSafeIdentifier(m_identifier) && !m_dataHome.isEmpty() &&
           QFileInfo(m_bundlePath + u"/Contents/Resources/"_s + m_identifier + u".desktop"_s).isFile();
}

QString XdgApplicationEntry::entryPath() const {
    return m_dataHome + u"/applications/"_s + m_identifier + u".desktop"_s;
}

QString XdgApplicationEntry::iconPath() const {
    return m_dataHome + u"/icons/hicolor/scalable/apps/"_s + m_identifier + u".svg"_s;
}

std::expected<bool, QString> XdgApplicationEntry::install() const {
    if (m_packaged && isSafeIdentifier(m_identifier))
        return removeFolderCopysEntry();
    if (!applies())
        return false;
    const QString resources = m_bundlePath + u"/Contents/Resources/"_s;
    const QByteArray folderEntry = contentOf(resources + m_identifier + u".desktop"_s);
    if (!desktopEntryValue(QString::fromUtf8(folderEntry), u"Exec"))
        return std::unexpected(u"The folder's desktop entry %1 could not be read, or starts nothing."_s.arg(
            resources + m_identifier + u".desktop"_s));
    const QByteArray icon = contentOf(resources + u"kestrin.svg"_s);
    if (icon.isEmpty())
        return std::unexpected(
            u"The folder's icon %1 could not be read."_s.arg(resources + u"kestrin.svg"_s));
    // The icon first: an entry naming an icon that is not there yet would show a generic one.
    const std::expected<bool, QString> iconWritten = writeIfDifferent(iconPath(), icon);
    if (!iconWritten)
        return iconWritten;
    const QString program = QDir::cleanPath(m_bundlePath + u"/Contents/bin/kestrin"_s);
    const std::expected<bool, QString> entryWritten =
        writeIfDifferent(entryPath(), entryFor(folderEntry, program, m_identifier));
    if (!entryWritten)
        return entryWritten;
    return *iconWritten || *entryWritten;
}

// A folder copy's entry would stand in front of the package's own (the same id, in the user's folder):
// once the packaged copy runs, it goes, with its icon. An entry of the person's own is left alone.
std::expected<bool, QString> XdgApplicationEntry::removeFolderCopysEntry() const {
    if (m_dataHome.isEmpty() ||
        desktopEntryValue(QString::fromUtf8(contentOf(entryPath())), folderCopyKey) != u"true"_s)
        return false;
    QFile entry(entryPath());
    if (!entry.remove())
        return std::unexpected(u"%1 could not be removed: %2"_s.arg(entryPath(), entry.errorString()));
    QFile::remove(iconPath());
    return true;
}

} // namespace corvane
