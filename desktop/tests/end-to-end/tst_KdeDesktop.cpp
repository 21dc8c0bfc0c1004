// Kestrin on KDE Plasma on X11 (kwin_x11, kded5's StatusNotifierWatcher, plasmashell's system tray in
// its bottom panel, on a virtual display), with the tray host coming after Kestrin, as at a login: the
// icon in the tray, a click puts the panel above it, a second click takes it away.

#include "support/KestrinProcess.h"
#include "support/PrivateBus.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"
#include "support/WatchedItems.h"
#include "support/XScreen.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

constexpr QSize screenSize(1280, 800);
// How long Kestrin may take to start its server under the sanitizers on a busy machine.
constexpr int serverStartMs = 60000;
// Plasma's bottom panel, where its system tray is.
constexpr int panelHeight = 60;

// KDE Plasma on the test's display, with a session bus whose only services are its own and a HOME of
// its own: kwin_x11 and kded5 (whose StatusNotifierWatcher an item registers with) at once, the
// activity manager and plasmashell (the tray host) when asked; stopped when it goes.
class KdeDesktop {
public:
    explicit KdeDesktop(const QString& display) {
        if (!QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        m_environment = {
            {u"DISPLAY"_s, display},
            {u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address()},
            {u"HOME"_s, m_home.path()},
            {u"XDG_CONFIG_HOME"_s, m_home.filePath(u".config"_s)},
            {u"XDG_DATA_HOME"_s, m_home.filePath(u".local/share"_s)},
            {u"XDG_CACHE_HOME"_s, m_home.filePath(u".cache"_s)},
            {u"XDG_RUNTIME_DIR"_s, m_runtime.path()},
            {u"XDG_SESSION_TYPE"_s, u"x11"_s},
            {u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s},
            // kded5 takes on the StatusNotifierWatcher only in a full Plasma session.
            {u"KDE_FULL_SESSION"_s, u"true"_s},
            {u"KDE_SESSION_VERSION"_s, u"5"_s},
        };
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto entry = m_environment.cbegin(); entry != m_environment.cend(); ++entry)
            environment.insert(entry.key(), entry.value());
        for (QProcess* part : {&m_windowManager, &m_daemon, &m_activities, &m_shell}) {
            part->setProcessEnvironment(environment);
            part->setStandardOutputFile(QProcess::nullDevice());
            part->setStandardErrorFile(m_home.filePath(u"plasma.log"_s), QIODevice::Append);
        }
        m_windowManager.start(u"kwin_x11"_s, QStringList{});
        m_daemon.start(u"kded5"_s, QStringList{});
        m_running = m_windowManager.waitForStarted() && m_daemon.waitForStarted() &&
                    m_session.waitForName(u"org.kde.StatusNotifierWatcher"_s);
    }
    ~KdeDesktop() {
        for (QProcess* part : {&m_shell, &m_activities, &m_daemon, &m_windowManager})
            stopProcess(*part);
    }

    bool running() const { return m_running; }
    QDBusConnection bus() const { return m_session.connect(u"test"_s); }
    corvane::Environment forKestrin() const { return onDesktop(m_environment); }
    QString log() const { return QString::fromUtf8(contentOf(m_home.filePath(u"plasma.log"_s))).right(3000); }

    // The shell with its panel and tray; Plasma's shell will not start without the activity manager.
    bool startShell() {
        m_activities.start(u"/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd"_s, QStringList{});
        if (!m_activities.waitForStarted() || !m_session.waitForName(u"org.kde.ActivityManager"_s))
            return false;
        m_shell.start(u"plasmashell"_s, QStringList{});
        return m_shell.waitForStarted();
    }

private:
    PrivateBus m_session;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    corvane::Environment m_environment;
    QProcess m_windowManager;
    QProcess m_daemon;
    QProcess m_activities;
    QProcess m_shell;
    bool m_running = false;
};

} // namespace

class TestKdeDesktop : public QObject {
    Q_OBJECT
public:
    explicit TestKdeDesktop(QString display)
        : m_display(std::move(display)) {}

private Q_SLOTS:
    // The tray comes after Kestrin: the icon shows in it, a click puts the panel above the icon (the
    // tray is at the bottom), on screen and clear of the panel bar; a second click takes it away; SIGTERM
    // leaves nothing behind.
    void aLateTrayTakesTheIconAndAClickPutsThePanelAboveIt() {
        KdeDesktop desktop(m_display);
        QVERIFY2(desktop.running(),
                 qPrintable(u"kwin_x11 and kded5 (Debian's packages) did not start: "_s + desktop.log()));
        QDBusConnection bus = desktop.bus();
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, desktop.forKestrin(), {});
        const auto pid = static_cast<pid_t>(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!watched::itemOf(bus, pid).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(childrenOf(pid).size() == 1, serverStartMs);

        QVERIFY2(desktop.startShell(), qPrintable(u"plasmashell did not start: "_s + desktop.log()));
        const QRect tray(0, screenSize.height() - panelHeight, screenSize.width(), panelHeight);
        std::optional<QPoint> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = kestrinIconWithin(tray)).has_value(), 60000);
        QVERIFY2(icon->x() > screenSize.width() / 2,
                 qPrintable(debugText(*icon))); // in the tray, at the right
        QTest::qWait(1000);                     // the panel bar settled
        icon = kestrinIconWithin(tray);
        QVERIFY(icon);
        photograph(u"desktop-kde"_s);
        // One icon: Qt's own never stands in beside the item.
        const QStringList items = watched::items(bus);
        QVERIFY2(std::ranges::count_if(
                     items, [&](const QString& entry) { return watched::belongsTo(bus, entry, pid); }) == 1,
                 qPrintable(items.join(u", "_s) + kestrin.drain().right(2000)));
        QCOMPARE(visibleWindows(u"kestrin"_s).size(), 0);

        click(*icon);
        const QList<QRect> windows = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(windows.size() == 1, "a click on the icon did not open the panel");
        const QRect panel = windows.first();
        QVERIFY2(
            QRect(QPoint(0, 0), screenSize).contains(panel) && panel.bottom() < icon->y() - 8 &&
                panel.bottom() > icon->y() - 40 && std::abs(panel.right() - icon->x()) <= 12,
            qPrintable(u"the panel lies at %1, the icon at %2"_s.arg(debugText(panel), debugText(*icon))));
        QTest::qWait(500);
        photograph(u"desktop-kde-panel"_s);

        QTest::qWait(500);
        click(*icon);
        QVERIFY(waitUntil([] { return visibleWindows(u"kestrin"_s).isEmpty(); }, 5000));

        const pid_t server = childrenOf(pid).first();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
        QVERIFY(!processAlive(server));
    }

private:
    QString m_display;
};

int main(int argc, char** argv) {
    return runOnVirtualDisplay<TestKdeDesktop>(argc, argv, screenSize);
}

#include "tst_KdeDesktop.moc"
