// Kestrin as a screen reader finds it: a virtual X display, the AT-SPI bus and registry of Debian's
// at-spi2-core on the test's own session bus, and the tree read through python3-pyatspi, as Orca reads
// it. Every control on screen, in the welcome and in the panel, has a role, a name and its states.

#include "support/KestrinProcess.h"
#include "support/PrivateBus.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

// The session a screen reader runs in: the display, the bus, and the accessibility bus and registry.
class AccessibleSession {
public:
    AccessibleSession() {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_display.name().isEmpty() || m_bus.address().isEmpty())
            return;
        for (QProcess* part : {&m_launcher, &m_registry}) {
            part->setProcessEnvironment(environment());
            part->setStandardOutputFile(QProcess::nullDevice());
            part->setStandardErrorFile(QProcess::nullDevice());
        }
        // The registry asks the session bus for org.a11y.Bus once, at start; the test's bus cannot
        // activate it, so the registry starts only once the launcher owns that name.
        m_launcher.start(u"/usr/libexec/at-spi-bus-launcher"_s, {u"--launch-immediately"_s});
        const QString address = m_launcher.waitForStarted() ? accessibilityBusAddress() : QString();
        if (address.isEmpty())
            return;
        m_registry.start(u"/usr/libexec/at-spi2-registryd"_s, QStringList{});
        m_running = m_registry.waitForStarted() && registryOn(address);
        m_accessibilityAddress = address;
    }
    ~AccessibleSession() {
        stopProcess(m_registry);
        stopProcess(m_launcher);
    }

    bool running() const { return m_running; }
    // The accessibility bus, on which applications tell the screen reader what changed.
    QDBusConnection accessibilityBus() const {
        return QDBusConnection::connectToBus(m_accessibilityAddress, u"listener "_s + m_accessibilityAddress);
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display.name());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        return environment;
    }
    corvane::Environment forKestrin() const {
        return {{u"DISPLAY"_s, m_display.name()},
                {u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address()},
                {u"XDG_RUNTIME_DIR"_s, m_runtime.path()},
                {u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s}};
    }

    // What the registry shows of Kestrin now: {"windows": [...], "controls": [...]}, each entry with its
    // role, name and states.
    QJsonObject tree() const {
        QProcess reader;
        reader.setProcessEnvironment(environment());
        reader.start(
            u"/usr/bin/python3"_s,
            {QStringLiteral(REPO_ROOT "/desktop/tests/support/fixtures/accessible_tree.py"), u"Kestrin"_s});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

private:
    // The accessibility bus's address once the launcher answers for it, or empty.
    QString accessibilityBusAddress() const {
        // Each connection named after its bus: Qt keeps a named connection for the whole run, and a
        // later session's would otherwise be an earlier one's, to a bus that has gone.
        QDBusConnection session = m_bus.connect(u"ready "_s + m_bus.address());
        QString address;
        waitUntil(
            [&] {
                QCoreApplication::processEvents();
                const QDBusMessage reply =
                    session.call(QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                                u"org.a11y.Bus"_s, u"GetAddress"_s),
                                 QDBus::Block, 1000);
                if (reply.type() == QDBusMessage::ReplyMessage)
                    address = reply.arguments().value(0).toString();
                return !address.isEmpty();
            },
            30000);
        return address;
    }

    // Whether the registry is on the accessibility bus, as an application that starts now needs it to be:
    // Qt asks for the bus once, at start, and does not ask again.
    bool registryOn(const QString& address) const {
        QDBusConnection accessibility = QDBusConnection::connectToBus(address, u"accessibility "_s + address);
        return waitUntil(
            [&] {
                return accessibility.isConnected() &&
                       accessibility.interface()->isServiceRegistered(u"org.a11y.atspi.Registry"_s).value();
            },
            30000);
    }

    VirtualDisplay m_display;
    PrivateBus m_bus;
    QTemporaryDir m_runtime;
    QProcess m_launcher;
    QProcess m_registry;
    QString m_accessibilityAddress;
    bool m_running = false;
};

// The events a screen reader listens to on the accessibility bus, as they come.
class ObjectEvents : public QObject {
    Q_OBJECT
public:
    // Asks the registry for `events` (say "object:announcement"), which tells every application to
    // send them, and takes them as they come.
    ObjectEvents(QDBusConnection bus, const QStringList& events)
        : m_bus(std::move(bus)) {
        m_bus.connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, QString(), this,
                      SLOT(take(QDBusMessage)));
        for (const QString& event : events) {
            // at-spi2-core 2.46 (Debian 12) takes the event alone; later ones its properties and the
            // listener's name too.
            const auto call = [&](const QVariantList& arguments) {
                QDBusMessage message = QDBusMessage::createMethodCall(
                    u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/registry"_s, u"org.a11y.atspi.Registry"_s,
                    u"RegisterEvent"_s);
                message.setArguments(arguments);
                return m_bus.call(message).type() == QDBusMessage::ReplyMessage;
            };
            m_registered =
                (call({event}) || call({event, QStringList{}, m_bus.baseService()})) && m_registered;
        }
    }

    bool registered() const { return m_registered; }
    const QList<QDBusMessage>& taken() const { return m_taken; }
    // The words an event carries: an announcement its own; a changed name only the object it names,
    // whose name is then read from it.
    QString wordsOf(const QDBusMessage& event) const {
        if (event.member() != u"PropertyChange"_s)
            return event.arguments().value(3).value<QDBusVariant>().variant().toString();
        QDBusMessage get = QDBusMessage::createMethodCall(event.service(), event.path(),
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.a11y.atspi.Accessible"_s << u"Name"_s;
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, 2000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    // Each kind of event taken, with its detail and words, once.
    QStringList described() const {
        QStringList kinds;
        for (const QDBusMessage& message : m_taken) {
            const QString kind = u"%1 %2 \"%3\""_s.arg(
                message.member(), message.arguments().value(0).toString(), wordsOf(message));
            if (!kinds.contains(kind))
                kinds.append(kind);
        }
        return kinds;
    }

private Q_SLOTS:
    void take(const QDBusMessage& message) { m_taken.append(message); }

private:
    QDBusConnection m_bus;
    QList<QDBusMessage> m_taken;
    bool m_registered = true;
};

// at-spi2-core 2.50 and later (Debian 13) call a push button a "button".
QString roleOf(const QJsonValue& entry) {
    const QString role = entry[u"role"_s].toString();
    return role == u"button"_s ? u"push button"_s : role;
}

QStringList namesOf(const QJsonArray& entries, const QString& role) {
    QStringList names;
    for (const QJsonValue entry : entries)
        if (roleOf(entry) == role)
            names.append(entry[u"name"_s].toString());
    return names;
}

} // namespace

class TestAccessibleTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyControlOnScreenHasARoleANameAndItsStates() {
        const AccessibleSession session;
        QVERIFY2(session.running(), "Xvfb, dbus-daemon and at-spi2-core (Debian's packages) are needed");
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, session.forKestrin(), {}); // the first run: the welcome opens
        QJsonObject tree;
        const bool welcomed = waitUntil(
            [&] {
                tree = session.tree();
                return namesOf(tree[u"windows"_s].toArray(), u"frame"_s).contains(u"Welcome to Kestrin"_s);
            },
            60000);
        kestrin.drain();
        QVERIFY2(welcomed,
                 qPrintable(QString::fromUtf8(QJsonDocument(tree).toJson()) + kestrin.output().right(3000)));
        // A second launch brings the panel (a window, with no tray here).
        Kestrin second(port, {}, session.forKestrin(), {});
        QVERIFY(second.process().waitForFinished(15000));
        QVERIFY2(waitUntil(
                     [&] {
                         tree = session.tree();
                         return namesOf(tree[u"windows"_s].toArray(), u"frame"_s).contains(u"Kestrin"_s) &&
                                namesOf(tree[u"controls"_s].toArray(), u"push button"_s).contains(u"Quit"_s);
                     },
                     20000),
                 QJsonDocument(tree).toJson(QJsonDocument::Compact).constData());

        const QJsonArray controls = tree[u"controls"_s].toArray();
        QStringList seen;
        for (const QJsonValue control : controls)
            seen.append(control[u"name"_s].toString());
        QVERIFY2(controls.size() >= 12, qPrintable(seen.join(u" | "_s)));
        for (const QJsonValue control : controls) {
            const QString role = control[u"role"_s].toString();
            const QJsonArray states = control[u"states"_s].toArray();
            const QString what =
                QString::fromUtf8(QJsonDocument(control.toObject()).toJson(QJsonDocument::Compact));
            QVERIFY2(!control[u"name"_s].toString().isEmpty(), qPrintable(what));
            const bool meaningful =
                !QStringList{u"filler"_s, u"panel"_s, u"unknown"_s, u"invalid"_s}.contains(role);
            QVERIFY2(meaningful, qPrintable(what));
            QVERIFY2(states.contains(u"enabled"_s) || states.contains(u"focusable"_s), qPrintable(what));
        }
        // The panel's keys and switches, named as written.
        QVERIFY(namesOf(controls, u"push button"_s).contains(u"Quit"_s));
        QVERIFY(namesOf(controls, u"check box"_s).contains(u"Answer my home network"_s));
        QVERIFY(namesOf(controls, u"push button"_s).contains(u"Use an API key instead"_s) ||
                namesOf(controls, u"push button"_s).contains(u"Install Git"_s) ||
                !namesOf(controls, u"push button"_s).filter(u"continue"_s).isEmpty());

        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

    // Words that come on their own (a refused change, a failed sign-in, a stage of the glasses' setup)
    // reach the screen reader while the focus is on a key: from Qt 6.8 on as an announcement, which Orca
    // speaks whatever has the focus; before, Qt drops announcements on their way to AT-SPI, and the
    // line's new name is what reaches it.
    void wordsThatComeOnTheirOwnReachTheScreenReader() {
        const AccessibleSession session;
        QVERIFY2(session.running(), "Xvfb, dbus-daemon and at-spi2-core (Debian's packages) are needed");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QString event = u"Announcement"_s;
        const ObjectEvents events(session.accessibilityBus(), {u"object:announcement"_s});
#else
        const QString event = u"PropertyChange"_s;
        const ObjectEvents events(session.accessibilityBus(), {u"object:property-change:accessible-name"_s});
#endif
        QVERIFY(events.registered());
        QProcess announcer;
        QProcessEnvironment environment = session.environment();
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        announcer.setProcessEnvironment(environment);
        announcer.setProcessChannelMode(QProcess::ForwardedChannels);
        announcer.start(QStringLiteral(ANNOUNCER), QStringList{});
        QVERIFY(announcer.waitForStarted());

        // Said again until the reader hears it: the announcer joins the accessibility bus after its start.
        const auto heard = [&](const QString& words) {
            return std::ranges::any_of(events.taken(), [&](const QDBusMessage& message) {
                return message.member() == event && events.wordsOf(message) == words;
            });
        };
        int said = 0;
        QVERIFY2(
            QTest::qWaitFor(
                [&] {
                    const QString words = u"Sign-in refused (%1)"_s.arg(++said);
                    announcer.write(words.toUtf8() + '\n');
                    return QTest::qWaitFor([&] { return heard(words); }, 500);
                },
                30000),
            qPrintable(u"none an %1 of the words among: %2"_s.arg(event, events.described().join(u"; "_s))));
        announcer.closeWriteChannel();
        QVERIFY(announcer.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestAccessibleTree)
#include "tst_AccessibleTree.moc"
