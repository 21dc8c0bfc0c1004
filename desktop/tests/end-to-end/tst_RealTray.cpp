// Kestrin in a real system tray: a virtual X display (Xvfb) with Debian's trayer as the tray host,
// kestrin's icon found and clicked with xdotool, and the screen photographed from this test's own
// connection to that display.

#include "support/KestrinProcess.h"
#include "support/PrivateBus.h"
#include "support/ReferenceServer.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"
#include "support/WatchedItems.h"
#include "support/XScreen.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

namespace {

constexpr QSize screenSize(1280, 800);
// How long Kestrin may take to start its server: under the sanitizers, on a machine also compiling the
// release package, that can pass 15 s. The waits end as soon as the server is there.
constexpr int serverStartMs = 60000;

// XFCE's settings daemon, window manager and panel on the test's display and bus, with the panel of
// desktop/tests/support/fixtures/xfce; stopped when it goes.
class XfceDesktop {
public:
    XfceDesktop(const QString& display, const QString& busAddress, const QString& home) {
        const QString channels = home + u"/config/xfce4/xfconf/xfce-perchannel-xml"_s;
        QDir().mkpath(channels);
        QFile::copy(QStringLiteral(REPO_ROOT "/desktop/tests/support/fixtures/xfce/xfce4-panel.xml"),
                    channels + u"/xfce4-panel.xml"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, display);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        for (QProcess* part : {&m_settings, &m_windowManager, &m_panel}) {
            part->setProcessEnvironment(environment);
            part->setStandardOutputFile(QProcess::nullDevice());
            part->setStandardErrorFile(QProcess::nullDevice());
        }
        m_settings.start(u"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"_s, QStringList{});
        m_windowManager.start(u"xfwm4"_s, {u"--compositor=off"_s});
    }
    ~XfceDesktop() {
        for (QProcess* part : {&m_panel, &m_windowManager, &m_settings})
            stopProcess(*part);
    }

    // Whether the window manager started and says so on the screen.
    bool windowManagerRuns() {
        if (!m_settings.waitForStarted() || !m_windowManager.waitForStarted())
            return false;
        return waitUntil(
            [] {
                return xTool(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})
                    .value_or(QString())
                    .contains(u"window id"_s);
            },
            10000);
    }
    bool startPanel() {
        m_panel.start(u"xfce4-panel"_s, QStringList{});
        return m_panel.waitForStarted();
    }

private:
    QProcess m_settings;
    QProcess m_windowManager;
    QProcess m_panel;
};

} // namespace

class TestRealTray : public QObject {
    Q_OBJECT

public:
    explicit TestRealTray(QString display)
        : m_display(std::move(display)) {}

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        startTrayer();
    }

    void cleanupTestCase() {
        m_trayer.terminate();
        m_trayer.waitForFinished();
    }

    // The icon shows in the tray; a click on it shows the panel beside it, wholly on screen; a second
    // kestrin shows that panel again and leaves, with still one server; SIGTERM stops that server.
    void theIconInARealTrayShowsThePanelAndASecondLaunchBringsItBack() {
        const int port = freeLoopbackPort();
        QElapsedTimer launched;
        launched.start();
        Kestrin kestrin(port, {}, environment(), {} /* kestrin finds the display by itself */);
        const QList<QRect> icons = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(icons.size() == 1, qPrintable(kestrin.waitFor(QRegularExpression(u"(.+)"_s), 100)));
        // Seen from outside, through xdotool: an upper bound.
        const qint64 toIcon = launched.elapsed();
        qInfo("launch to tray icon: %lld ms", toIcon);
        QVERIFY(toIcon < DesktopSpeed::goals().launchToIconMs);
        // kestrin handed over to the program with windows, keeping its process id.
        QCOMPARE(QFileInfo(u"/proc/%1/exe"_s.arg(kestrin.process().processId())).symLinkTarget(),
                 QFileInfo(kestrinUnderTest()).dir().filePath(u"kestrin-tray"_s));
        // It reaches its own server over a plain socket: no network library until it fetches.
        const QByteArray mapped = contentOf(u"/proc/%1/maps"_s.arg(kestrin.process().processId()));
        QVERIFY(!mapped.contains("libQt6Network") && !mapped.contains("kestrin-network"));
        const QRect icon = icons.first();
        QVERIFY2(icon.top() >= 0 && icon.bottom() < 28 && icon.left() > screenSize.width() / 2,
                 qPrintable(debugText(icon))); // in trayer, at the top right
        photograph(u"desktop-tray"_s);

        click(icon.center());
        const QRect panel = popupBeside(icon);
        QVERIFY(!QTest::currentTestFailed());
        const int toPanel = kestrin.clickToPanelMs();
        qInfo("click to panel painted: %d ms", toPanel);
        QVERIFY(toPanel >= 0 && toPanel < DesktopSpeed::goals().firstClickToPanelMs);
        photograph(u"desktop-panel"_s);

        // The popup closes when the person clicks elsewhere, and on a second click on the icon.
        click({screenSize.width() / 4, screenSize.height() / 2});
        QVERIFY(waitForWindows(u"kestrin"_s, 1).size() == 1);
        QTest::qWait(500);
        // Opened again in the same place; its height follows the readout, which the server's start may
        // have changed meanwhile.
        click(icon.center());
        QCOMPARE(popupBeside(icon).topRight(), panel.topRight());
        click(icon.center());
        QVERIFY(waitForWindows(u"kestrin"_s, 1).size() == 1);
        QTest::qWait(500); // and it stays closed
        QCOMPARE(visibleWindows(u"kestrin"_s).size(), 1);

        // A second kestrin for the same user and port: the panel comes back, the second leaves with
        // status 0, and the first still has its one server.
        QTRY_VERIFY_WITH_TIMEOUT(serversOf(static_cast<pid_t>(kestrin.process().processId())).size() == 1,
                                 serverStartMs);
        const pid_t server = serversOf(static_cast<pid_t>(kestrin.process().processId())).first();
        Kestrin second(port, {}, environment(), {});
        QVERIFY(second.process().waitForFinished(15000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.process().exitCode() == 0,
                 qPrintable(second.waitFor(QRegularExpression(u"(.+)"_s), 100)));
        QCOMPARE(popupBeside(icon).topRight(), panel.topRight());
        QCOMPARE(childrenOf(static_cast<pid_t>(kestrin.process().processId())), QList<pid_t>{server});

        // SIGTERM: the server stops first, then kestrin leaves cleanly.
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(kestrin.waitFor(QRegularExpression(u"(.+)"_s), 100)));
        QVERIFY(!processAlive(server));
        QVERIFY(portIsFree(port));
    }

    // No tray when Kestrin starts, as at a login where the panel comes up later: after the wait, the
    // panel is a window titled "Kestrin" with Kestrin's icon and the desktop entry's window class. A
    // tray that appears then takes the icon at once, and a click on it shows the panel beside it.
    void withoutATrayAWindowThenTheIconOnceATrayAppears() {
        m_trayer.terminate();
        QVERIFY(m_trayer.waitForFinished());
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, environment(), {});
        QElapsedTimer waited;
        waited.start();
        const QList<QRect> shown = waitForWindows(u"kestrin"_s, 1, 30000);
        QVERIFY2(shown.size() == 1, "no window showed without a tray");
        QVERIFY2(waited.elapsed() > 5000, "the window did not wait for a tray"); // 10 s after launch
        const QString id =
            xTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^kestrin$"_s})
                .value_or(QString())
                .trimmed();
        QCOMPARE(xTool(u"xdotool"_s, {u"getwindowname"_s, id}).value_or(QString()).trimmed(), u"Kestrin"_s);
        const QString properties = xTool(u"xprop"_s, {u"-id"_s, id}).value_or(QString());
        QVERIFY2(properties.contains(u"WM_CLASS(STRING) = \"kestrin\", \"Kestrin\""_s),
                 qPrintable(properties));
        QVERIFY2(contentOf(QStringLiteral(REPO_ROOT "/packaging/kestrin.desktop"))
                     .contains("\nStartupWMClass=Kestrin\n"),
                 "the desktop entry does not name the window class");
        QVERIFY2(properties.contains(u"_NET_WM_ICON(CARDINAL)"_s), "the window has no icon");
        photograph(u"desktop-no-tray"_s);

        // Closed by the person (Escape), the window says once how to get it back.
        QVERIFY(xTool(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, id}));
        QVERIFY(xTool(u"xdotool"_s, {u"key"_s, u"Escape"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(u"kestrin"_s).contains(shown.first()), 5000);
        const QList<QRect> note = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(note.size() == 1, "closing the window said nothing");
        photograph(u"desktop-no-tray-closed"_s);
        const QString noteId =
            xTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^kestrin$"_s})
                .value_or(QString())
                .trimmed();
        QVERIFY(xTool(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, noteId}));
        QVERIFY(xTool(u"xdotool"_s, {u"key"_s, u"Escape"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(u"kestrin"_s).isEmpty(), 5000);

        QElapsedTimer docked;
        docked.start();
        startTrayer();
        const QList<QRect> icons = waitForWindows(u"kestrin"_s, 1, 10000);
        QVERIFY2(icons.size() == 1, "the icon never docked in the tray that appeared");
        qInfo("tray appeared to icon: %lld ms", docked.elapsed());
        QVERIFY(docked.elapsed() < 5000);
        const QRect icon = icons.first();
        QVERIFY2(icon.bottom() < 28 && icon.width() <= 28, qPrintable(debugText(icon)));
        QTest::qWait(500); // the tray lays itself out around the icon it has just taken

        click(icon.center());
        popupBeside(icon);
        QVERIFY(!QTest::currentTestFailed());
        photograph(u"desktop-late-tray-panel"_s);

        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitCode(), 0);
        QVERIFY(portIsFree(port));
    }

    // A real XFCE desktop (xfwm4 and xfce4-panel with its status tray) that starts after Kestrin, as at
    // a login: the icon becomes a StatusNotifierItem in the panel, and Qt's own icon does not dock
    // there as a second one. A click on it shows the panel below the bar, inside the work area; a
    // second click closes it. The host's point places the panel, wherever the pointer is.
    void inXfceTheIconIsAStatusNotifierItemAndTheHostsPointPlacesThePanel() {
        m_trayer.terminate(); // xfce4-panel's tray takes the screen's tray selection itself
        QVERIFY(m_trayer.waitForFinished());
        const PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon is installed by scripts/bootstrap");
        QTemporaryDir xfceHome;
        corvane::Environment session = environment();
        session.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());

        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, session, {});
        // The desktop comes once Kestrin's item is on the bus, well inside the time Kestrin gives a tray
        // to appear before it shows a window instead, however long its server takes to start.
        QDBusConnection client = bus.connect(u"test"_s);
        const QString itemName = u"org.kde.StatusNotifierItem-%1-"_s.arg(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::any_of(client.interface()->registeredServiceNames().value(),
                                [&](const QString& name) { return name.startsWith(itemName); }),
            5000);

        std::optional<XfceDesktop> desktop(std::in_place, m_display, bus.address(), xfceHome.path());
        QVERIFY2(desktop->windowManagerRuns(),
                 "xfwm4 and xfconf (Debian's packages) are needed for this test");
        QElapsedTimer appeared;
        appeared.start();
        QVERIFY2(desktop->startPanel(), "xfce4-panel (Debian's package) is needed for this test");

        // The item registers with the panel's watcher; Qt's own icon, which the panel's tray could
        // also take, is not offered while it does.
        QString item;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(item = watched::itemOf(client, static_cast<pid_t>(kestrin.process().processId()))).isEmpty(),
            15000);
        qInfo("panel started to icon registered: %lld ms", appeared.elapsed());
        QVERIFY(appeared.elapsed() < 2000);
        QTest::qWait(1000);
        QCOMPARE(visibleWindows(u"kestrin"_s).size(), 0);
        photograph(u"desktop-xfce"_s);

        // A click on the icon at the right end of the bar: the panel below the bar, inside the work
        // area, at the right of the screen; a second click closes it.
        const QRect workArea = workAreaOfScreen();
        QVERIFY2(workArea.top() > 0, qPrintable(debugText(workArea))); // the bar is a strut
        click({screenSize.width() - 14, workArea.top() / 2});
        QList<QRect> windows = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(windows.size() == 1, "the panel never showed");
        const int toPanel = kestrin.clickToPanelMs();
        qInfo("click to panel painted: %d ms", toPanel);
        QVERIFY(toPanel >= 0 && toPanel < DesktopSpeed::goals().firstClickToPanelMs);
        QVERIFY2(
            workArea.contains(windows.first()) && windows.first().top() - workArea.top() <= 10 &&
                screenSize.width() - windows.first().right() <= 20,
            qPrintable(u"the panel lies at %1 in %2"_s.arg(debugText(windows.first()), debugText(workArea))));
        photograph(u"desktop-xfce-panel"_s);
        click({screenSize.width() - 14, workArea.top() / 2});
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(u"kestrin"_s).isEmpty(), 3000);

        // The point the host hands over places the panel, not the pointer.
        QVERIFY(xTool(u"xdotool"_s, {u"mousemove"_s, u"100"_s, u"700"_s}));
        QTest::qWait(500); // past the moment in which a click counts as the one that closed the panel
        const QDBusMessage activate =
            client.call(QDBusMessage::createMethodCall(watched::busName(item), u"/StatusNotifierItem"_s,
                                                       u"org.kde.StatusNotifierItem"_s, u"Activate"_s)
                        << 600 << workArea.top() / 2);
        QCOMPARE(activate.type(), QDBusMessage::ReplyMessage);
        windows = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(windows.size() == 1, "the panel never showed");
        QVERIFY2(std::abs(windows.first().right() - 600) <= 2 && workArea.contains(windows.first()),
                 qPrintable(debugText(windows.first())));

        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitCode(), 0);
        QVERIFY(portIsFree(port));
        desktop.reset();
        startTrayer();
    }

    // A kestrin without the tray's program beside it (taken out of a copy's folder) says so and keeps
    // the server in the terminal instead of showing nothing; without the terminal's program either, it
    // says what is missing and fails.
    void withoutTheTraysProgramTheTerminal() {
        QTemporaryDir folder;
        const QString alone = folder.filePath(u"kestrin"_s);
        QVERIFY(QFile::copy(kestrinUnderTest(), alone));
        const int port = freeLoopbackPort();
        {
            Kestrin bare(port, {}, environment(), {}, KestrinInput::closed, alone);
            QVERIFY(bare.process().waitForFinished(10000));
            QCOMPARE(bare.process().exitCode(), 1);
            QVERIFY2(bare.drain().contains(
                         u"Kestrin could not start its program kestrin-term (No such file or directory)."_s),
                     qPrintable(bare.output()));
        }
        const QString terminal = QFileInfo(kestrinUnderTest()).dir().filePath(u"kestrin-term"_s);
        QVERIFY(QFile::copy(terminal, folder.filePath(u"kestrin-term"_s)));
        Kestrin kestrin(port, {}, environment(), {}, KestrinInput::closed, alone);
        QVERIFY2(kestrin.serverPid() > 0, qPrintable(kestrin.output()));
        QVERIFY2(
            kestrin.output().contains(
                u"Kestrin could not open its tray (No such file or directory), so it runs in this terminal."_s),
            qPrintable(kestrin.output()));
        QVERIFY(visibleWindows(u"kestrin"_s).isEmpty());
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(13000));
        QCOMPARE(kestrin.process().exitCode(), 0);
    }

private:
    corvane::Environment environment() const {
        return {
            {u"DISPLAY"_s, m_display},
            {u"XDG_RUNTIME_DIR"_s, m_runtime.path()},
            {u"CORVANE_SUPPRESS_WELCOME"_s, u"1"_s},
            {u"QT_LOGGING_RULES"_s, u"kestrin.tray.info=true"_s},
            // No session bus: the icon goes to the XEmbed tray, and libdbus does not try to start a bus.
            {u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s},
        };
    }

    void startTrayer() {
        m_trayer.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s,
                                     u"request"_s, u"--height"_s, u"28"_s, u"--SetDockType"_s, u"true"_s});
        QVERIFY2(m_trayer.waitForStarted(), "trayer (Debian's trayer package) is needed for this test");
        QVERIFY2(waitForWindows(u"panel"_s, 1).size() == 1, "trayer's panel never showed");
    }

    // The first desktop's work area, as the window manager says it.
    static QRect workAreaOfScreen() {
        const QStringList values = xTool(u"xprop"_s, {u"-root"_s, u"_NET_WORKAREA"_s})
                                       .value_or(QString())
                                       .section(u'=', 1)
                                       .split(u',', Qt::SkipEmptyParts);
        if (values.size() < 4)
            return {};
        return {values[0].trimmed().toInt(), values[1].trimmed().toInt(), values[2].trimmed().toInt(),
                values[3].trimmed().toInt()};
    }

    // Waits for the panel beside `icon` and checks where it lies; gives its place.
    QRect popupBeside(const QRect& icon) {
        const QList<QRect> windows = waitForWindows(u"kestrin"_s, 2);
        if (windows.size() != 2) {
            QTest::qFail("the panel never showed", __FILE__, __LINE__);
            return {};
        }
        const QRect panel = windows.first() == icon ? windows.last() : windows.first();
        const QRect screen(QPoint(0, 0), screenSize);
        if (!screen.contains(panel) || panel.top() <= icon.bottom() || panel.top() > icon.bottom() + 10 ||
            std::abs(panel.right() - icon.right()) > 10)
            QTest::qFail(
                qPrintable(u"the panel lies at %1, the icon at %2"_s.arg(debugText(panel), debugText(icon))),
                __FILE__, __LINE__);
        return panel;
    }

    QString m_display;
    QTemporaryDir m_runtime;
    QProcess m_trayer;
};

int main(int argc, char** argv) {
    return runOnVirtualDisplay<TestRealTray>(argc, argv, screenSize);
}

#include "tst_RealTray.moc"
