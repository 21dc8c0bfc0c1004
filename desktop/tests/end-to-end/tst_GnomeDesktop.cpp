// Kestrin on GNOME Shell (X11, on a virtual display), with Debian's AppIndicator extension (Ubuntu's
// desktop) and without it (Fedora's). With it, the icon is in the top bar, a click gives its menu,
// which says whether Kestrin is on, and the menu's first choice opens the panel under the icon; a
// double click opens it too. Without it, the panel comes as a window once no tray has appeared.

#include "support/KestrinProcess.h"
#include "support/PrivateBus.h"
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
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr QSize screenSize(1280, 800);
// How long Kestrin may take to start its server under the sanitizers on a busy machine.
constexpr int serverStartMs = 60000;
constexpr QStringView appIndicators = u"ubuntu-appindicators@ubuntu.com";

// GNOME Shell on the test's display with a session bus whose only services are its own, a system bus
// of its own (the shell asks logind, accounts and others there, and copes with none answering), and
// its settings in a key file of the test's HOME; stopped when it goes.
class GnomeShell {
public:
    GnomeShell(const QString& display, bool withAppIndicators) {
        QDir().mkpath(m_home.filePath(u".config/glib-2.0/settings"_s));
        QFile settings(m_home.filePath(u".config/glib-2.0/settings/keyfile"_s));
        if (!settings.open(QIODevice::WriteOnly) ||
            !QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        // No welcome tour over the desktop; the extension enabled before the shell starts.
        settings.write(
            u"[org/gnome/shell]\nwelcome-dialog-last-shown-version='999'\nenabled-extensions=[%1]\n"_s
                .arg(withAppIndicators ? u"'%1'"_s.arg(appIndicators) : QString())
                .toUtf8());
        settings.close();
        m_environment.insert(u"DISPLAY"_s, display);
        m_environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
        m_environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_system.address());
        m_environment.insert(u"HOME"_s, m_home.path());
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u".config"_s));
        m_environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u".local/share"_s));
        m_environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u".cache"_s));
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_environment.insert(u"XDG_SESSION_TYPE"_s, u"x11"_s);
        m_environment.insert(u"XDG_CURRENT_DESKTOP"_s, u"GNOME"_s);
        m_environment.insert(u"GSETTINGS_BACKEND"_s, u"keyfile"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto entry = m_environment.cbegin(); entry != m_environment.cend(); ++entry)
            environment.insert(entry.key(), entry.value());
        m_shell.setProcessEnvironment(environment);
        m_shell.setStandardOutputFile(QProcess::nullDevice());
        m_shell.setStandardErrorFile(m_home.filePath(u"shell.log"_s));
        m_shell.start(u"gnome-shell"_s, {u"--x11"_s, u"--replace"_s});
        m_running = m_shell.waitForStarted() && settled(withAppIndicators);
    }
    ~GnomeShell() { stopProcess(m_shell); }

    bool running() const { return m_running; }
    QDBusConnection bus() const { return m_session.connect(u"test"_s); }
    // What Kestrin needs to join this session (the welcome already done).
    corvane::Environment forKestrin() const {
        corvane::Environment environment = m_environment;
        environment.insert(u"CORVANE_SUPPRESS_WELCOME"_s, u"1"_s);
        environment.insert(u"LSAN_OPTIONS"_s,
                           u"suppressions=" REPO_ROOT
                           "/desktop/tests/support/fixtures/gnome-leaks.supp:fast_unwind_on_malloc=0"_s);
        return environment;
    }
    // Why it is not running, and the end of its log.
    QString log() const {
        return m_problem + u":\n"_s +
               QString::fromUtf8(contentOf(m_home.filePath(u"shell.log"_s))).right(3000);
    }

private:
    // The shell is up, out of the Overview it starts in, with the extension's watcher when it has one.
    bool settled(bool withAppIndicators) {
        QDBusConnection session = bus();
        if (!waitUntil([&] { return session.interface()->isServiceRegistered(u"org.gnome.Shell"_s).value(); },
                       60000)) {
            m_problem = u"the shell never took its name on the bus"_s;
            return false;
        }
        if (!leaveOverview(session)) {
            m_problem = u"the shell stayed in the Overview"_s;
            return false;
        }
        if (withAppIndicators && !waitUntil(
                                     [&] {
                                         return session.interface()
                                             ->isServiceRegistered(u"org.kde.StatusNotifierWatcher"_s)
                                             .value();
                                     },
                                     30000)) {
            m_problem = u"the extension's watcher never came"_s;
            return false;
        }
        return true;
    }

    // The shell goes to the Overview once its start-up animation is over; left before then, it goes
    // there all the same. So the Overview is awaited (for a while: a shell may not go there), then left.
    static bool leaveOverview(QDBusConnection& session) {
        const auto overview = [&](std::optional<bool> active = std::nullopt) {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.gnome.Shell"_s, u"/org/gnome/Shell"_s,
                                                               u"org.freedesktop.DBus.Properties"_s,
                                                               active ? u"Set"_s : u"Get"_s);
            call << u"org.gnome.Shell"_s << u"OverviewActive"_s;
            if (active)
                call << QVariant::fromValue(QDBusVariant(*active));
            const QDBusMessage reply = session.call(call, QDBus::Block, 5000);
            return reply.type() == QDBusMessage::ReplyMessage &&
                   (active || reply.arguments().value(0).value<QDBusVariant>().variant().toBool());
        };
        waitUntil([&] { return overview(); }, 15000);
        overview(false);
        return waitUntil([&] { return !overview(); }, 10000);
    }

    PrivateBus m_session;
    PrivateBus m_system;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    corvane::Environment m_environment;
    QProcess m_shell;
    bool m_running = false;
    QString m_problem;
};

constexpr int topBarHeight = 32;

// Where the icon is in the top bar: the middle of its orange eyeglasses, or nothing.
std::optional<QPoint> iconInTopBar() {
    const QImage bar =
        QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, screenSize.width(), topBarHeight).toImage();
    QRect found;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x) {
            const QColor pixel = bar.pixelColor(x, y);
            if (pixel.red() > 150 && pixel.red() > 2 * pixel.green() && pixel.red() > 2 * pixel.blue())
                found |= QRect(x, y, 1, 1);
        }
    return found.isValid() ? std::optional(found.center()) : std::nullopt;
}

// The menu's first choice: the first row of bright (enabled) words in the menu under the icon at `icon`.
// The status line above it is dimmed, as rows that cannot be chosen are.
std::optional<QPoint> firstChoiceUnder(QPoint icon) {
    const QRect menu(icon.x() - 300, topBarHeight, 360, 240);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, menu.x(), menu.y(), menu.width(), menu.height())
                             .toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) > 230)
                return menu.topLeft() + QPoint(x + 10, y + 4);
        }
    return std::nullopt;
}

} // namespace

class TestGnomeDesktop : public QObject {
    Q_OBJECT
public:
    explicit TestGnomeDesktop(QString display)
        : m_display(std::move(display)) {}

private Q_SLOTS:
    // Ubuntu's desktop: a click on the icon gives its menu; its first line says Kestrin is on, its first
    // choice opens the panel under the icon, below the bar. Escape closes it; a double click on the icon
    // opens it again. The icon stays in the bar, and SIGTERM leaves nothing behind.
    void withAppIndicatorsOneClickAndOneChoiceOpenThePanel() {
        const GnomeShell shell(m_display, true);
        QVERIFY2(shell.running(),
                 qPrintable(u"GNOME Shell with its AppIndicator extension (Debian's packages) "
                            "did not start: "_s +
                            shell.log()));
        QDBusConnection bus = shell.bus();
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, shell.forKestrin(), {});
        const auto pid = static_cast<pid_t>(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!watched::itemOf(bus, pid).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(childrenOf(pid).size() == 1, serverStartMs); // the server runs
        QTest::qWait(2000);                                                   // the item stays
        QVERIFY2(!watched::itemOf(bus, pid).isEmpty(), qPrintable(shell.log()));
        std::optional<QPoint> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = iconInTopBar()).has_value(), 5000);
        QVERIFY2(icon->x() > screenSize.width() / 2, qPrintable(debugText(*icon))); // on the right
        photograph(u"desktop-gnome-bar"_s);
        QCOMPARE(visibleWindows(u"kestrin"_s).size(), 0);

        click(*icon);
        std::optional<QPoint> choice;
        QTRY_VERIFY_WITH_TIMEOUT((choice = firstChoiceUnder(*icon)).has_value(), 5000);
        QTest::qWait(300); // the menu's opening drawn
        photograph(u"desktop-gnome-menu"_s);
        click(*choice);
        const QList<QRect> windows = waitForWindows(u"kestrin"_s, 1);
        QVERIFY2(windows.size() == 1, "the menu's first choice did not open the panel");
        const QRect panel = windows.first();
        QVERIFY2(
            QRect(QPoint(0, 0), screenSize).contains(panel) && panel.top() >= topBarHeight &&
                panel.left() <= icon->x() && panel.right() + 10 >= icon->x(),
            qPrintable(u"the panel lies at %1, the icon at %2"_s.arg(debugText(panel), debugText(*icon))));
        QTest::qWait(500); // drawn by the compositor
        photograph(u"desktop-gnome-panel"_s);

        QVERIFY(xTool(u"xdotool"_s, {u"key"_s, u"Escape"_s}));
        QVERIFY(waitUntil([] { return visibleWindows(u"kestrin"_s).isEmpty(); }, 5000));
        QTest::qWait(500);
        QVERIFY(xTool(u"xdotool"_s, {u"mousemove"_s, QString::number(icon->x()), QString::number(icon->y()),
                                     u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s}));
        QCOMPARE(waitForWindows(u"kestrin"_s, 1), windows);

        const pid_t server = childrenOf(pid).first();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
        QVERIFY(!processAlive(server));
        QTRY_VERIFY(watched::itemOf(bus, pid).isEmpty());
    }

    // Fedora's desktop has no tray: once Kestrin has waited for one, the panel is a window titled
    // "Kestrin", on screen below the bar.
    void withoutAppIndicatorsThePanelIsAWindow() {
        const GnomeShell shell(m_display, false);
        QVERIFY2(shell.running(),
                 qPrintable(u"GNOME Shell (Debian's package) did not start: "_s + shell.log()));
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, shell.forKestrin(), {});
        QTest::qWait(3000);
        QCOMPARE(visibleWindows(u"kestrin"_s).size(), 0); // not before the wait is over
        const QList<QRect> windows = waitForWindows(u"kestrin"_s, 1, 20000);
        QVERIFY2(windows.size() == 1, "the panel never came as a window");
        QVERIFY2(QRect(QPoint(0, 0), screenSize).contains(windows.first()) &&
                     windows.first().top() >= topBarHeight,
                 qPrintable(debugText(windows.first())));
        const std::optional<QString> title =
            xTool(u"xdotool"_s,
                  {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^kestrin$"_s, u"getwindowname"_s});
        QCOMPARE(title.value_or(QString()).trimmed(), u"Kestrin"_s);
        QTest::qWait(500);
        photograph(u"desktop-gnome-no-tray"_s);
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
    }

private:
    QString m_display;
};

int main(int argc, char** argv) {
    const VirtualDisplay display(screenSize);
    if (display.name().isEmpty()) {
        qCritical("Xvfb (Debian's xvfb package) did not start a display");
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication application(argc, argv);
    TestGnomeDesktop test(display.name());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GnomeDesktop.moc"
