#pragma once

#include <QString>

#include <expected>

namespace corvane {

// A folder copy of Kestrin made known to the desktop, so that its dock, task switcher, overview and
// application launcher show Kestrin's name and icon for its windows (whose app id is the bundle
// identifier) instead of an unknown program's: the folder's own entry, Contents/Resources/<id>.desktop,
// written to this user's applications folder with Exec and TryExec pointing at this copy's kestrin and
// Icon naming the folder's icon, copied to this user's icon folder as <id>.svg. Written only where it
// differs, so that each start after an update or a move puts it right, and a start with nothing changed
// writes nothing. A packaged copy's entry is the system's: it writes none, and takes away a folder
// copy's that would stand in front of it. A build that is not laid out as a folder has no entry of its
// own and is left alone.
class XdgApplicationEntry {
public:
    // `packaged`: whether this copy came in the system's package; `dataHome`: this user's data folder
    // ($XDG_DATA_HOME).
    XdgApplicationEntry(QString bundlePath, QString identifier, bool packaged, QString dataHome);

    // Whether this copy carries an entry of its own to make known.
    bool applies() const;
    QString entryPath() const;
    QString iconPath() const;
    // Puts the entry and the icon right; answers whether anything had to be written or removed.
    std::expected<bool, QString> install() const;

private:
    std::expected<bool, QString> removeFolderCopysEntry() const;

    QString m_bundlePath;
    QString m_identifier;
    bool m_packaged;
    QString m_dataHome;
};

} // namespace corvane
