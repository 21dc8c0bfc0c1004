/*
 * Keeps a start-at-login entry as a desktop entry file at a fixed path. registerItem writes the
 * entry with an Exec line that runs the given executable, and unregisterItem deletes the file.
 * status reads the file back and sorts it into one of three states: not registered, not found, or
 * enabled. openLoginItemsSettings shows the entry's folder with xdg-open. The path and the
 * executable are set at construction, and no other state is kept between calls.
 */
#include "XdgAutostartLoginItem.h"

#include <corvane/freedesktop/DesktopEntryText.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// The entry's text for a program.
QByteArray entryText(const QString& executable) {
    // The program path goes through desktopEntryExec, so it is written in the entry's own quoting
    // rather than raw.
    return (u"[Desktop Entry]\n"
            u"Type=Application\n"
            u"Version=1.0\n"
            u"Name=Kestrin\n"
            u"Comment=Keeps Kestrin’s local server running for your phone and glasses\n"
            u"Exec="_s +
            desktopEntryExec(executable) +
            u"\n"
            u"Terminal=false\n"
            u"X-GNOME-Autostart-enabled=true\n"_s)
        .toUtf8();
}

} // namespace

QString XdgAutostartLoginItem::standardEntryPath(const QString& bundleIdentifier) {
    // GenericConfigLocation is the user's configuration folder, so the entry lands in that user's
    // autostart folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/"_s +
           bundleIdentifier + u".desktop"_s;
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, QString executable)
    : m_entryPath(std::move(entryPath))
    , m_executable(std::move(executable)) {}

LoginItemStatus XdgAutostartLoginItem::status() {
    QFile file(m_entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    const QString text = QString::fromUtf8(file.readAll());
    // Under the XDG autostart rules a Hidden=true entry counts as deleted, so it reads as not
    // registered even though the file exists.
    if (desktopEntryValue(text, u"Hidden") == u"true"_s)
        return LoginItemStatus::notRegistered;
    // A missing Exec key gives an empty program, which is not a file, so the entry reports
    // notFound.
    const QFileInfo program(desktopEntryProgram(desktopEntryValue(text, u"Exec").value_or(QString())));
    if (!program.isFile() || !program.isExecutable())
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

std::expected<void, QString> XdgAutostartLoginItem::registerItem() {
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder))
        return std::unexpected(u"The folder %1 could not be created."_s.arg(folder));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry intact.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    file.write(entryText(m_executable));
    if (!file.commit())
        return std::unexpected(file.errorString());
    return {};
}

std::expected<void, QString> XdgAutostartLoginItem::unregisterItem() {
    QFile file(m_entryPath);
    // Removing an entry that was never there counts as success.
    if (file.exists() && !file.remove())
        return std::unexpected(file.errorString());
    return {};
}

void XdgAutostartLoginItem::openLoginItemsSettings() {
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    // The folder is made first so xdg-open has something to show before any entry exists; failures
    // of both calls are ignored.
    QDir().mkpath(folder);
    QProcess::startDetached(u"xdg-open"_s, {folder});
}

} // namespace corvane
