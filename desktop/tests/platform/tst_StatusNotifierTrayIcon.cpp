// Kestrin's icon as a StatusNotifierItem on a private bus, with a stand-in watcher and host: it
// registers whenever a watcher appears, hands over the point of a click, shows its icon and tooltip,
// and carries the menu's rows, their states and their clicks.

#include "support/PrivateBus.h"

#include <corvane/tray/StatusNotifierTrayIcon.h>
#include <corvane/tray/StatusNotifierTypes.h>

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// The desktop's watcher, as far as an item uses it. It keeps each item as KDE's does: the caller's
// name and the path it was given (or, given a name, that name and the usual path).
class FakeWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    QStringList registered;
    bool refuses = false;
    int answersAfterMs = 0; // a watcher that is busy (a desktop starting up)

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath) {
        if (answersAfterMs > 0) {
            setDelayedReply(true);
            QTimer::singleShot(answersAfterMs, this,
                               [reply = message().createReply(), bus = connection()] { bus.send(reply); });
        }
        if (refuses)
            sendErrorReply(QDBusError::Failed, u"not now"_s);
        else if (serviceOrPath.startsWith(u'/'))
            registered.append(message().service() + serviceOrPath);
        else
            registered.append(serviceOrPath + u"/StatusNotifierItem"_s);
    }
};

// What a host hears from the menu.
class MenuListener : public QObject {
    Q_OBJECT
public:
    QList<QList<int>> updatedIds;
    QList<uint> layoutRevisions;

public Q_SLOTS:
    void itemsPropertiesUpdated(const QDBusMessage& message) {
        const auto updated = qdbus_cast<sni::MenuItemList>(message.arguments().at(0));
        QList<int> ids;
        for (const sni::MenuItem& item : updated)
            ids.append(item.id);
        updatedIds.append(ids);
    }
    void layoutUpdated(uint revision, int) { layoutRevisions.append(revision); }
};

// The type each property of an item has, as hosts declare the protocol (GNOME's AppIndicator extension
// builds its proxy from this list and drops a property of another type).
const QMap<QString, QString> itemPropertyTypes{
    {u"Category"_s, u"s"_s},
    {u"Id"_s, u"s"_s},
    {u"Title"_s, u"s"_s},
    {u"Status"_s, u"s"_s},
    {u"WindowId"_s, u"i"_s},
    {u"IconThemePath"_s, u"s"_s},
    {u"Menu"_s, u"o"_s},
    {u"ItemIsMenu"_s, u"b"_s},
    {u"IconName"_s, u"s"_s},
    {u"IconPixmap"_s, u"a(iiay)"_s},
    {u"OverlayIconName"_s, u"s"_s},
    {u"OverlayIconPixmap"_s, u"a(iiay)"_s},
    {u"AttentionIconName"_s, u"s"_s},
    {u"AttentionIconPixmap"_s, u"a(iiay)"_s},
    {u"AttentionMovieName"_s, u"s"_s},
    {u"ToolTip"_s, u"(sa(iiay)ss)"_s},
};

QString signatureOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
}

// The properties an introspection's `xml` declares for `interface`, with their types.
QMap<QString, QString> declaredProperties(const QString& xml, const QString& interface) {
    QMap<QString, QString> declared;
    QXmlStreamReader reader(xml);
    bool inside = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"interface")
            inside = false;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"interface")
            inside = reader.attributes().value(u"name"_s) == interface;
        else if (inside && reader.name() == u"property")
            declared.insert(reader.attributes().value(u"name"_s).toString(),
                            reader.attributes().value(u"type"_s).toString());
    }
    return declared;
}

// A watcher that, like GNOME's AppIndicator extension, reads an item from the moment it registers and
// again on every turn for a while after: the object's introspection, all its properties at once and
// its menu's layout. Any answer that is missing, an error, or null, empty or of another type where a
// host needs a value is a fault.
class ReadingWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    explicit ReadingWatcher(QDBusConnection bus)
        : m_bus(std::move(bus)) {}

    QStringList faults;
    int reads = 0;

    // Reads on for `span` after the item registers.
    void readFor(std::chrono::milliseconds span) { m_span = span; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath) {
        m_until.start();
        m_name = serviceOrPath.startsWith(u'/') ? message().service() : serviceOrPath;
        m_path = serviceOrPath.startsWith(u'/') ? serviceOrPath : u"/StatusNotifierItem"_s;
        read(); // before the registration is answered, as the extension does
    }

private:
    void read() {
        ++reads;
        ask(u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s, {}, [this](const QDBusMessage& reply) {
            const QMap<QString, QString> declared =
                declaredProperties(reply.arguments().value(0).toString(), u"org.kde.StatusNotifierItem"_s);
            for (auto [name, type] : itemPropertyTypes.asKeyValueRange())
                if (declared.value(name) != type)
                    faults.append(u"introspection declares %1 as '%2'"_s.arg(name, declared.value(name)));
        });
        ask(u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s, {u"org.kde.StatusNotifierItem"_s},
            [this](const QDBusMessage& reply) {
                const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
                for (auto [name, type] : itemPropertyTypes.asKeyValueRange())
                    if (!properties.contains(name) || signatureOf(properties.value(name)) != type)
                        faults.append(
                            u"GetAll gives %1 as '%2'"_s.arg(name, signatureOf(properties.value(name))));
                if (properties.value(u"Id"_s).toString().isEmpty())
                    faults.append(u"no Id"_s);
                const QString menu = qdbus_cast<QDBusObjectPath>(properties.value(u"Menu"_s)).path();
                if (menu.isEmpty() || menu == u"/"_s || menu == u"/NO_DBUSMENU"_s) {
                    faults.append(u"no menu: '%1'"_s.arg(menu));
                    return;
                }
                askMenu(menu);
            });
    }

    // The next round once every answer of this one is in.
    void answered() {
        if (--m_inFlight == 0 && m_until.isValid() && !m_until.hasExpired(m_span.count()))
            QTimer::singleShot(0, this, &ReadingWatcher::read);
    }

    void askMenu(const QString& menu) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(m_name, menu, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
        call << 0 << -1 << QStringList();
        watch(call, [this](const QDBusMessage& reply) {
            const auto layout = qdbus_cast<sni::MenuLayout>(reply.arguments().value(1));
            if (layout.children.isEmpty())
                faults.append(u"an empty menu"_s);
            for (const sni::MenuLayout& row : layout.children)
                if (row.properties.value(u"label"_s).toString().isEmpty() &&
                    row.properties.value(u"type"_s).toString() != u"separator"_s)
                    faults.append(u"row %1 has no label"_s.arg(row.id));
        });
    }

    void ask(const QString& interface, const QString& method, const QVariantList& arguments,
             std::function<void(const QDBusMessage&)> check) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_name, m_path, interface, method);
        call.setArguments(arguments);
        watch(call, std::move(check));
    }

    void watch(const QDBusMessage& call, std::function<void(const QDBusMessage&)> check) {
        ++m_inFlight;
        auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, pending, check = std::move(check), what = call.member()] {
                    pending->deleteLater();
                    const QDBusMessage reply = pending->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage)
                        faults.append(what + u": "_s + reply.errorMessage());
                    else
                        check(reply);
                    answered();
                });
    }

    QDBusConnection m_bus;
    QString m_name;
    QString m_path;
    QElapsedTimer m_until;
    std::chrono::milliseconds m_span{0};
    int m_inFlight = 0;
};

const QList<TrayIcon::MenuRow> rows{
    {u"Set up my glasses…"_s, true, false},
    {{}, true, true},
    {u"Stop"_s, false, false},
    {u"Quit"_s, true, false},
};

} // namespace

class TestStatusNotifierTrayIcon : public QObject {
    Q_OBJECT

    PrivateBus m_bus;

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return m_bus.connect(u"host"_s).call(message, QDBus::BlockWithGui, 5000);
    }

    void serveWatcher(FakeWatcher& watcher) {
        QDBusConnection host = m_bus.connect(u"watcher"_s);
        QVERIFY(host.registerObject(u"/StatusNotifierWatcher"_s, &watcher, QDBusConnection::ExportAllSlots));
        QVERIFY(host.registerService(StatusNotifierTrayIcon::watcherService.toString()));
    }
    void stopWatcher() {
        QDBusConnection host = m_bus.connect(u"watcher"_s);
        host.unregisterService(StatusNotifierTrayIcon::watcherService.toString());
        host.unregisterObject(u"/StatusNotifierWatcher"_s);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!m_bus.address().isEmpty(), "dbus-daemon is installed by scripts/bootstrap");
        sni::registerTypes();
    }

    void withoutABusItIsNeverShown() {
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, QDBusConnection(u"no bus"_s));
        QVERIFY(!icon.isShown());
        QVERIFY(icon.isSettled());
        icon.setMenu(rows); // and nothing fails
    }

    // The watcher may start after Kestrin (a panel at login) and may restart: each time the item
    // registers again and counts as shown; while there is none, it is not.
    void itRegistersWithEveryWatcherThatAppears() {
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        QSignalSpy shown(&icon, &TrayIcon::shownChanged);
        QSignalSpy settled(&icon, &TrayIcon::settled);
        QVERIFY(!icon.isSettled()); // the bus is asked without waiting
        QTRY_VERIFY(icon.isSettled());
        QCOMPARE(settled.count(), 1);
        QVERIFY(!icon.isShown());
        QVERIFY(m_bus.connect(u"host"_s).interface()->isServiceRegistered(icon.serviceName()));

        FakeWatcher watcher;
        serveWatcher(watcher);
        // Named by its connection, with no well-known name for a host to watch (see registerWithWatcher).
        const QString entry = m_bus.connect(u"kestrin"_s).baseService() + u"/StatusNotifierItem"_s;
        QTRY_COMPARE(watcher.registered, QStringList{entry});
        QVERIFY(icon.isShown());

        stopWatcher();
        QTRY_VERIFY(!icon.isShown());
        serveWatcher(watcher);
        QTRY_COMPARE(watcher.registered, QStringList({entry, entry}));
        QVERIFY(icon.isShown());
        QCOMPARE(shown.count(), 3);
        stopWatcher();
    }

    // A watcher that refuses the item leaves it unshown, so that Qt's own icon stands in. It settles
    // already shown, while it asks, so that Qt's icon is not made for the moment between.
    void aRefusedItemIsNotShown() {
        FakeWatcher watcher;
        watcher.refuses = true;
        serveWatcher(watcher);
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        QSignalSpy shown(&icon, &TrayIcon::shownChanged);
        std::optional<bool> shownWhenSettled;
        connect(&icon, &TrayIcon::settled, this, [&] { shownWhenSettled = icon.isShown(); });
        QTRY_COMPARE(shown.count(), 2);
        QCOMPARE(shownWhenSettled, std::optional(true));
        QCOMPARE(shown.first().first().toBool(), true); // while it asks
        QVERIFY(!icon.isShown());
        stopWatcher();
    }

    // A host reads the item from the moment it registers, whether the host was there first or came
    // later, and every answer is whole: no property missing, null or of another type, a menu with rows.
    void aHostReadsTheItemWholeFromItsRegistrationOn_data() {
        QTest::addColumn<bool>("hostFirst");
        QTest::newRow("the host there first") << true;
        QTest::newRow("the host comes later") << false;
    }
    void aHostReadsTheItemWholeFromItsRegistrationOn() {
        QFETCH(bool, hostFirst);
        QDBusConnection host = m_bus.connect(u"watcher"_s);
        ReadingWatcher watcher(host);
        watcher.readFor(std::chrono::milliseconds(500));
        const auto serve = [&] {
            QVERIFY(
                host.registerObject(u"/StatusNotifierWatcher"_s, &watcher, QDBusConnection::ExportAllSlots));
            QVERIFY(host.registerService(StatusNotifierTrayIcon::watcherService.toString()));
        };
        const auto stop = qScopeGuard([this] { stopWatcher(); });
        if (hostFirst)
            serve();
        // As the tray gives it: the icon, tooltip and menu in the same turn as the item is made.
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        icon.setIcon({{16, 16, QByteArray(16 * 16 * 4, '\x7f')}});
        icon.setToolTip(u"Kestrin"_s);
        icon.setMenu(rows);
        if (!hostFirst) {
            QTRY_VERIFY(icon.isSettled());
            serve();
        }
        QTRY_VERIFY(watcher.reads > 10);
        QTest::qWait(600); // the last round answered
        QVERIFY2(watcher.faults.isEmpty(), qPrintable(watcher.faults.join(u"; "_s)));
    }

    // A watcher that goes and comes straight back (Plasma's daemon reloading it as its shell starts)
    // is told of the item again, which counts as shown all along: no moment without it, where Qt's own
    // icon would be made and stay beside it.
    void aWatcherThatComesBackAtOnceLeavesTheItemShown() {
        FakeWatcher watcher;
        serveWatcher(watcher);
        const auto stop = qScopeGuard([this] { stopWatcher(); });
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        QTRY_COMPARE(watcher.registered.size(), 1);
        QSignalSpy shown(&icon, &TrayIcon::shownChanged);
        stopWatcher();
        QTest::qWait(200);
        serveWatcher(watcher);
        QTRY_COMPARE(watcher.registered.size(), 2);
        QTest::qWait(StatusNotifierTrayIcon::watcherReturnMs + 500);
        QVERIFY(icon.isShown());
        QCOMPARE(shown.count(), 0);
    }

    // A watcher that takes its time to answer, or never answers (Plasma's), has registered the item all
    // the same: the item counts as shown all along, not as gone once the wait for an answer ends.
    void aSlowWatcherLeavesTheItemShown() {
        FakeWatcher watcher;
        watcher.answersAfterMs = StatusNotifierTrayIcon::callTimeoutMs + 500; // past the wait for an answer
        serveWatcher(watcher);
        const auto stop = qScopeGuard([this] { stopWatcher(); });
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        QSignalSpy shown(&icon, &TrayIcon::shownChanged);
        QTRY_COMPARE(watcher.registered.size(), 1);
        QVERIFY(icon.isShown());
        QTest::qWait(watcher.answersAfterMs + 200);
        QVERIFY(icon.isShown());
        QCOMPARE(shown.count(), 1); // shown once, never taken back
    }

    // The host's click comes with the point where the panel belongs, not the pointer's.
    void aClickHandsOverTheHostsPoint() {
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        QSignalSpy activated(&icon, &TrayIcon::activated);
        const QDBusMessage reply = call(icon.serviceName(), u"/StatusNotifierItem"_s,
                                        u"org.kde.StatusNotifierItem"_s, u"Activate"_s, {1890, 30});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toPoint(), QPoint(1890, 30));
    }

    void theHostReadsTheIconItsToolTipAndItsMenu() {
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        const QByteArray pixels(16 * 16 * 4, '\x7f');
        icon.setIcon({{16, 16, pixels}, {32, 32, QByteArray(32 * 32 * 4, '\x01')}});
        icon.setToolTip(u"Kestrin"_s);
        const QDBusMessage reply =
            call(icon.serviceName(), u"/StatusNotifierItem"_s, u"org.freedesktop.DBus.Properties"_s,
                 u"GetAll"_s, {u"org.kde.StatusNotifierItem"_s});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().first());
        QCOMPARE(properties.value(u"Id"_s).toString(), u"kestrin"_s);
        QCOMPARE(properties.value(u"Title"_s).toString(), u"Kestrin"_s);
        QCOMPARE(properties.value(u"Status"_s).toString(), u"Active"_s);
        QCOMPARE(properties.value(u"ItemIsMenu"_s).toBool(), false);
        QCOMPARE(qdbus_cast<QDBusObjectPath>(properties.value(u"Menu"_s)).path(), u"/MenuBar"_s);
        const auto pixmaps = qdbus_cast<sni::IconPixmapList>(properties.value(u"IconPixmap"_s));
        QCOMPARE(pixmaps.size(), 2);
        QCOMPARE(pixmaps.first().width, 16);
        QCOMPARE(pixmaps.first().bytes, pixels);
        QCOMPARE(pixmaps.last().height, 32);
        QCOMPARE(qdbus_cast<sni::ToolTip>(properties.value(u"ToolTip"_s)).title, u"Kestrin"_s);
    }

    void theMenuCarriesTheRowsTheirStatesAndTheirClicks() {
        StatusNotifierTrayIcon icon(u"kestrin"_s, u"Kestrin"_s, m_bus.connect(u"kestrin"_s));
        icon.setMenu(rows);
        MenuListener listener;
        QDBusConnection host = m_bus.connect(u"host"_s);
        QVERIFY(host.connect(icon.serviceName(), u"/MenuBar"_s, u"com.canonical.dbusmenu"_s,
                             u"ItemsPropertiesUpdated"_s, &listener,
                             SLOT(itemsPropertiesUpdated(QDBusMessage))));
        QVERIFY(host.connect(icon.serviceName(), u"/MenuBar"_s, u"com.canonical.dbusmenu"_s,
                             u"LayoutUpdated"_s, &listener, SLOT(layoutUpdated(uint, int))));

        const QDBusMessage layoutReply = call(icon.serviceName(), u"/MenuBar"_s, u"com.canonical.dbusmenu"_s,
                                              u"GetLayout"_s, {0, -1, QStringList()});
        QCOMPARE(layoutReply.type(), QDBusMessage::ReplyMessage);
        const uint revision = layoutReply.arguments().at(0).toUInt();
        const auto layout = qdbus_cast<sni::MenuLayout>(layoutReply.arguments().at(1));
        QCOMPARE(layout.id, 0);
        QCOMPARE(layout.properties.value(u"children-display"_s).toString(), u"submenu"_s);
        QCOMPARE(layout.children.size(), rows.size());
        QCOMPARE(layout.children.at(0).properties.value(u"label"_s).toString(), u"Set up my glasses…"_s);
        QCOMPARE(layout.children.at(0).properties.value(u"enabled"_s).toBool(), true);
        QCOMPARE(layout.children.at(1).properties.value(u"type"_s).toString(), u"separator"_s);
        QCOMPARE(layout.children.at(2).properties.value(u"enabled"_s).toBool(), false);
        QCOMPARE(layout.children.at(3).id, 4);

        // A click on a row is handed over by its index; a click on a disabled row or a separator is not.
        QSignalSpy triggered(&icon, &TrayIcon::rowTriggered);
        for (const int id : {3, 2, 4})
            call(icon.serviceName(), u"/MenuBar"_s, u"com.canonical.dbusmenu"_s, u"Event"_s,
                 {id, u"clicked"_s, QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(triggered.count(), 1);
        QTest::qWait(50);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered.first().first().toInt(), 3);

        // Start running: only the changed row is said again; a new row changes the layout.
        QList<TrayIcon::MenuRow> running = rows;
        running[2].enabled = true;
        icon.setMenu(running);
        QTRY_COMPARE(listener.updatedIds, QList<QList<int>>{{3}});
        running.append({u"More"_s, true, false});
        icon.setMenu(running);
        QTRY_COMPARE(listener.layoutRevisions.size(), 1);
        QVERIFY(listener.layoutRevisions.first() > revision);
        const QDBusMessage property = call(icon.serviceName(), u"/MenuBar"_s, u"com.canonical.dbusmenu"_s,
                                           u"GetProperty"_s, {3, u"enabled"_s});
        QCOMPARE(property.arguments().at(0).value<QDBusVariant>().variant().toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestStatusNotifierTrayIcon)
#include "tst_StatusNotifierTrayIcon.moc"
