/*
 * Both adaptors are attached to a QObject passed in at construction and keep a reference to the
 * TrayIcon they report to. Their Q_PROPERTY readers answer the host's property reads, their public
 * slots are the bus methods and their signals are the bus signals. Properties with nothing to say
 * read fixed values, so the state that changes is the item's pixmaps and tooltip and the menu's
 * rows.
 */
#pragma once

// The two faces a StatusNotifierItem shows on the bus: the item itself (org.kde.StatusNotifierItem)
// and its menu (com.canonical.dbusmenu). They hold what the host reads and pass on what it asks.

#include <corvane/shell/TrayIcon.h>

#include <corvane/tray/StatusNotifierTypes.h>

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

namespace corvane::sni {

// Icon names, the theme path, overlay and attention names and the movie name all read emptyText;
// the overlay and attention pixmaps read noPixmap. That leaves IconPixmap as the only icon.
class ItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(corvane::sni::IconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(corvane::sni::IconPixmapList OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(corvane::sni::IconPixmapList AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(corvane::sni::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    // `menu` is published as the Menu property, the path where hosts find the menu adaptor.
    ItemAdaptor(QObject* object, TrayIcon& icon, QString id, QString title, QDBusObjectPath menu);

    // Category and Status are fixed: the item always reports itself active.
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    const QString& id() const { return m_id; }
    const QString& title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    // 0: no window is tied to the item.
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    const IconPixmapList& iconPixmap() const { return m_pixmaps; }
    IconPixmapList noPixmap() const { return {}; }
    // Only the third field carries text; the others stay empty.
    ToolTip toolTip() const { return {{}, {}, m_toolTip, {}}; }
    bool itemIsMenu() const { return false; } // a click is for the panel; the menu has its own click
    const QDBusObjectPath& menu() const { return m_menu; }

    // Each setter stores its value and emits NewIcon or NewToolTip, so hosts read the property
    // again.
    void setPixmaps(IconPixmapList pixmaps);
    void setToolTip(QString text);

public Q_SLOTS:
    // x and y are the screen position the host passes.
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    // Held by reference and captured by the posted lambdas: the TrayIcon must outlive the adaptor.
    TrayIcon& m_icon;
    QString m_id;
    QString m_title;
    QDBusObjectPath m_menu;
    IconPixmapList m_pixmaps;
    QString m_toolTip;
};

// The menu: a root (id 0) whose children are the rows, row n having the id n + 1.
class MenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    MenuAdaptor(QObject* object, TrayIcon& icon);

    // The dbusmenu protocol version reported to hosts.
    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // Replaces the rows and tells hosts what changed, if anything.
    void setRows(QList<TrayIcon::MenuRow> rows);

public Q_SLOTS:
    // `layout` is a reference argument, so Qt D-Bus sends it as a second reply value after the
    // returned revision.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   corvane::sni::MenuLayout& layout);
    QList<corvane::sni::MenuItem> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<corvane::sni::MenuEvent>& events);
    bool AboutToShow(int id);
    // `idErrors` is likewise sent back to the caller, listing ids the menu does not know.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    // (Signatures name the lists in full: Qt D-Bus knows the types by those names.)
    void ItemsPropertiesUpdated(const QList<corvane::sni::MenuItem>& updated,
                                const QList<corvane::sni::MenuItemKeys>& removed);
    // Emitted with the new revision and parent 0, the root.
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Valid ids run from 0 to the row count: with 3 rows, 0 to 3, 0 being the root.
    bool knows(int id) const { return id >= 0 && id <= m_rows.size(); }
    QVariantMap properties(int id, const QStringList& names) const;
    MenuLayout layoutOf(int id, int depth, const QStringList& names) const;

    TrayIcon& m_icon;
    // Row n has id n + 1 on the bus.
    QList<TrayIcon::MenuRow> m_rows;
    // Raised on every change of count or separators; GetLayout returns it with each layout.
    uint m_revision = 1;
};

} // namespace corvane::sni
