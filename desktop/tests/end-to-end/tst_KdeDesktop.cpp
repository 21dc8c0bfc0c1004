// Kestrin on KDE Plasma (kded5's StatusNotifierWatcher, plasmashell's system tray in its bottom panel),
// on X11 (kwin_x11 on a virtual display) and on Wayland (kwin_wayland on a virtual screen), with the
// tray host coming after Kestrin, as at a login: the icon in the tray, a click opens the panel (above
// the icon on X11, where KWin puts it on Wayland), a second click or Escape takes it away.

#include "support/KWinWayland.h"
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
// The Linux input code of the Escape key.
constexpr int escapeKey = 1;

// KWin's picture of the whole screen, written as GALLERY_DIR/<name>.png.
void photographKWin(const KWinWayland& kwin, const QString& name) {
    QVERIFY(QDir().mkpath(QStringLiteral(GALLERY_DIR)));
    const std::optional<QImage> screen = kwin.screenshot();
    QVERIFY(screen);
    QVERIFY(screen->save(u"%1/%2.png"_s.arg(QStringLiteral(GALLERY_DIR), name)));
}

// KDE Plasma with a session bus whose only services are its own and a HOME of its own: KWin and kded5
// (whose StatusNotifierWatcher an item registers with) at once, the activity manager and plasmashell
// (the tray host) when asked; stopped when it goes. On X11 it runs on the test's display; on Wayland
// KWin runs on a virtual screen of its own, with its screenshots and fake input open to the test.
class KdeDesktop {
public:
    // `display`: the X display to run on; empty for Wayland.
    explicit KdeDesktop(const QString& display) {
        const bool wayland = display.isEmpty();
        if (!QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        m_environment = {
            {u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address()},
            {u"HOME"_s, m_home.path()},
            {u"XDG_CONFIG_HOME"_s, m_home.filePath(u".config"_s)},
            {u"XDG_DATA_HOME"_s, m_home.filePath(u".local/share"_s)},
            {u"XDG_CACHE_HOME"_s, m_home.filePath(u".cache"_s)},
            {u"XDG_RUNTIME_DIR"_s, m_runtime.path()},
            {u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s},
            // kded5 takes on the StatusNotifierWatcher only in a full Plasma session.
            {u"KDE_FULL_SESSION"_s, u"true"_s},
            {u"KDE_SESSION_VERSION"_s, u"5"_s},
        };
        if (wayland) {
            m_environment.insert(u"WAYLAND_DISPLAY"_s, waylandSocket.toString());
            m_environment.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
        } else {
            m_environment.insert(u"DISPLAY"_s, display);
            m_environment.insert(u"XDG_SESSION_TYPE"_s, u"x11"_s);
        }
        m_clients = QProcessEnvironment::systemEnvironment();
        m_clients.remove(u"DISPLAY"_s);
        for (auto entry = m_environment.cbegin(); entry != m_environment.cend(); ++entry)
            m_clients.insert(entry.key(), entry.value());
        // Plasma's own programs (Qt 5) on the session's windowing system.
        m_clients.insert(u"QT_QPA_PLATFORM"_s, wayland ? u"wayland"_s : u"xcb"_s);
        for (QProcess* part : {&m_windowManager, &m_daemon, &m_activities, &m_shell}) {
            part->setProcessEnvironment(m_clients);
            part->setStandardOutputFile(QProcess::nullDevice());
            part->setStandardErrorFile(m_home.filePath(u"plasma.log"_s), QIODevice::Append);
        }
        if (wayland) {
            // Debian's kwin_wayland carries a file capability, which a container refuses to start a
            // program with; a copy carries none.
            const QString windowManager = m_home.filePath(u"kwin_wayland"_s);
            QProcessEnvironment open = m_clients;
            open.insert(u"KWIN_WAYLAND_NO_PERMISSION_CHECKS"_s, u"1"_s);
            open.insert(u"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"_s, u"1"_s);
            m_windowManager.setProcessEnvironment(open);
            if (!QFile::copy(u"/usr/bin/kwin_wayland"_s, windowManager))
                return;
            m_windowManager.start(windowManager,
                                  {u"--virtual"_s, u"--width"_s, QString::number(screenSize.width()),
                                   u"--height"_s, QString::number(screenSize.height()), u"--socket"_s,
                                   waylandSocket.toString()});
            // Plasma's programs need the compositor's socket to start.
            if (!m_windowManager.waitForStarted() ||
                !waitUntil([&] { return QFileInfo::exists(m_runtime.filePath(waylandSocket.toString())); },
                           30000))
                return;
        } else {
            m_windowManager.start(u"kwin_x11"_s, QStringList{});
        }
        m_daemon.start(u"kded5"_s, QStringList{});
        m_running = m_windowManager.waitForStarted() && m_daemon.waitForStarted() &&
                    m_session.waitForName(u"org.kde.StatusNotifierWatcher"_s) &&
                    (!wayland || m_session.waitForName(u"org.kde.KWin.ScreenShot2"_s));
    }
    ~KdeDesktop() {
        for (QProcess* part : {&m_shell, &m_activities, &m_daemon, &m_windowManager})
            stopProcess(*part);
    }

    bool running() const { return m_running; }
    QDBusConnection bus() const { return m_session.connect(u"test"_s); }
    corvane::Environment forKestrin() const { return onDesktop(m_environment); }
    // What a client of the session (the test's hand, say) starts with.
    QProcessEnvironment clients() const { return m_clients; }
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
    static constexpr QStringView waylandSocket = u"wayland-kestrin";

    PrivateBus m_session;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    corvane::Environment m_environment;
    QProcessEnvironment m_clients;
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
    // On X11 the tray comes after Kestrin: the icon shows in it, a click puts the panel above the icon
    // (the tray is at the bottom), on screen and clear of the panel bar; a second click takes it away;
    // SIGTERM leaves nothing behind.
    void onX11ALateTrayTakesTheIconAndAClickPutsThePanelAboveIt() {
        KdeDesktop desktop(m_display);
        QVERIFY2(desktop.running(),
                 qPrintable(u"kwin_x11 and kded5 (Debian's packages) did not start: "_s + desktop.log()));
        QDBusConnection bus = desktop.bus();
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, desktop.forKestrin(), {});
        const auto pid = static_cast<pid_t>(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!watched::itemOf(bus, pid).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(serversOf(pid).size() == 1, serverStartMs);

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

        const pid_t server = serversOf(pid).first();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
        QVERIFY(!processAlive(server));
    }

    // On Wayland, with Kestrin run from a folder copy, the tray comes after it: one icon in the tray; a
    // click opens the panel where KWin puts it (on Debian 12 no client may place its window there), on
    // screen and clear of the panel bar, as a window KWin takes for Kestrin, whose task shows Kestrin's
    // icon through the entry the copy makes known; a second click takes it away, and so does Escape;
    // SIGTERM leaves nothing behind.
    void onWaylandALateTrayTakesTheIconAndAClickOpensThePanel() {
        const QTemporaryDir folder;
        const QString program = folderCopy(folder.filePath(u"Kestrin"_s));
        KdeDesktop desktop{QString()};
        QVERIFY2(desktop.running(),
                 qPrintable(u"kwin_wayland and kded5 (Debian's packages) did not start: "_s + desktop.log()));
        QDBusConnection bus = desktop.bus();
        KWinWayland kwin(bus, desktop.clients());
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, desktop.forKestrin(), {}, KestrinInput::closed, program);
        const auto pid = static_cast<pid_t>(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!watched::itemOf(bus, pid).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(serversOf(pid).size() == 1, serverStartMs);

        QVERIFY2(desktop.startShell(), qPrintable(u"plasmashell did not start: "_s + desktop.log()));
        const QRect tray(screenSize.width() / 2, screenSize.height() - panelHeight, screenSize.width() / 2,
                         panelHeight);
        const auto iconIn = [&](const QRect& area) -> std::optional<QPoint> {
            const std::optional<QImage> screen = kwin.screenshot();
            if (!screen)
                return std::nullopt;
            const std::optional<QPoint> found = kestrinIconIn(screen->copy(area));
            return found ? std::optional(area.topLeft() + *found) : std::nullopt;
        };
        std::optional<QPoint> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = iconIn(tray)).has_value(), 60000);
        QTest::qWait(1000); // the panel bar settled
        QVERIFY((icon = iconIn(tray)).has_value());
        photographKWin(kwin, u"desktop-kde-wayland"_s);
        const QStringList items = watched::items(bus);
        QVERIFY2(std::ranges::count_if(
                     items, [&](const QString& entry) { return watched::belongsTo(bus, entry, pid); }) == 1,
                 qPrintable(items.join(u", "_s) + kestrin.drain().right(2000)));
        // Kestrin's windows are gone once KWin says it shows none of them.
        const auto noPanel = [&](int timeoutMs) {
            return QTest::qWaitFor(
                [&] {
                    const std::optional<QList<KWinWindow>> shown = kwin.windowsOf(pid);
                    return shown && shown->isEmpty();
                },
                timeoutMs);
        };
        QVERIFY(noPanel(0));

        QVERIFY(kwin.click(*icon));
        const QList<KWinWindow> windows = kwin.waitForWindowsOf(pid, 1);
        QVERIFY2(windows.size() == 1, "a click on the icon did not open the panel");
        const KWinWindow panel = windows.first();
        QCOMPARE(panel.appId, u"com.mossgate.corvane.mac"_s);
        QCOMPARE(panel.caption, u"Kestrin"_s);
        QVERIFY2(QRect(QPoint(0, 0), screenSize).contains(panel.frame) &&
                     panel.frame.bottom() < icon->y() - 16,
                 qPrintable(u"the panel lies at %1, the icon at %2"_s.arg(debugText(panel.frame),
                                                                          debugText(*icon))));
        QTest::qWait(500);
        // Its task in the task manager, at the left of the panel bar, wears Kestrin's icon.
        QVERIFY(iconIn(QRect(0, tray.y(), screenSize.width() / 2, panelHeight)).has_value());
        photographKWin(kwin, u"desktop-kde-wayland-panel"_s);

        QVERIFY(kwin.click(*icon));
        QVERIFY(noPanel(5000));
        QTest::qWait(500);
        QVERIFY(kwin.click(*icon));
        QCOMPARE(kwin.waitForWindowsOf(pid, 1).size(), 1);
        QVERIFY(kwin.key(escapeKey));
        QVERIFY(noPanel(5000));

        const pid_t server = serversOf(pid).first();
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
