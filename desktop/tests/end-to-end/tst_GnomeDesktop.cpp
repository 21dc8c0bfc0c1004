// Kestrin on GNOME Shell, on X11 (a virtual display) and headless on Wayland, with Debian's AppIndicator
// extension (Ubuntu's desktop) and without it (Fedora's). With it, the icon is in the top bar, a click
// gives its menu, which says whether Kestrin is on, and the menu's first choice opens the panel (under
// the icon on X11, where mutter puts it on Wayland); a double click opens it too. Without it, the panel
// comes as a window once no tray has appeared.

#include "support/KestrinProcess.h"
#include "support/PrivateBus.h"
#include "support/TestPorts.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"
#include "support/WatchedItems.h"
#include "support/XScreen.h"

#include <corvane/freedesktop/XdgApplicationEntry.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr QSize screenSize(1280, 800);
// How long Kestrin may take to start its server under the sanitizers on a busy machine.
constexpr int serverStartMs = 60000;
constexpr QStringView appIndicators = u"ubuntu-appindicators@ubuntu.com";

// GNOME Shell with a session bus whose only services are its own, a system bus of its own (the shell
// asks logind, accounts and others there, and copes with none answering), and its settings in a key
// file of the test's HOME; stopped when it goes. On X11 it runs on the test's display; on Wayland it
// runs headless, with a virtual monitor, and with the test's hand (fixtures/gnome-shell-test), since
// there GNOME opens no window list, input or screenshot to other programs.
class GnomeShell {
public:
    static constexpr QStringView testHand = u"kestrin-test@mossgate.com";

    // `display`: the X display to run on; empty for Wayland. `beforeStart` is given the data folder of
    // the session's HOME before the shell reads it.
    GnomeShell(const QString& display, bool withAppIndicators,
               const std::function<void(const QString& dataHome)>& beforeStart = {}) {
        const bool wayland = display.isEmpty();
        if (beforeStart)
            beforeStart(m_home.filePath(u".local/share"_s));
        QDir().mkpath(m_home.filePath(u".config/glib-2.0/settings"_s));
        QFile settings(m_home.filePath(u".config/glib-2.0/settings/keyfile"_s));
        if (!settings.open(QIODevice::WriteOnly) ||
            !QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        QStringList extensions;
        if (withAppIndicators)
            extensions.append(u"'%1'"_s.arg(appIndicators));
        if (wayland) {
            extensions.append(u"'%1'"_s.arg(testHand));
            const QString hand =
                m_home.filePath(u".local/share/gnome-shell/extensions/"_s + testHand.toString());
            QDir().mkpath(hand);
            for (const QString& file : {u"metadata.json"_s, u"extension.js"_s})
                QFile::copy(QStringLiteral(REPO_ROOT "/desktop/tests/support/fixtures/gnome-shell-test/") +
                                file,
                            hand + u'/' + file);
        }
        // No welcome tour over the desktop; the extensions enabled before the shell starts.
        settings.write(
            u"[org/gnome/shell]\nwelcome-dialog-last-shown-version='999'\nenabled-extensions=[%1]\n"_s
                .arg(extensions.join(u", "_s))
                .toUtf8());
        settings.close();
        if (wayland)
            m_environment.insert(u"WAYLAND_DISPLAY"_s, u"wayland-0"_s);
        else
            m_environment.insert(u"DISPLAY"_s, display);
        m_environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
        m_environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_system.address());
        m_environment.insert(u"HOME"_s, m_home.path());
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u".config"_s));
        m_environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u".local/share"_s));
        m_environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u".cache"_s));
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_environment.insert(u"XDG_SESSION_TYPE"_s, wayland ? u"wayland"_s : u"x11"_s);
        m_environment.insert(u"XDG_CURRENT_DESKTOP"_s, u"GNOME"_s);
        m_environment.insert(u"GSETTINGS_BACKEND"_s, u"keyfile"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto entry = m_environment.cbegin(); entry != m_environment.cend(); ++entry)
            environment.insert(entry.key(), entry.value());
        m_shell.setProcessEnvironment(environment);
        m_shell.setStandardOutputFile(QProcess::nullDevice());
        m_shell.setStandardErrorFile(m_home.filePath(u"shell.log"_s));
        m_shell.start(u"gnome-shell"_s, wayland ? QStringList{u"--headless"_s, u"--wayland"_s, u"--no-x11"_s,
                                                              u"--virtual-monitor"_s, u"1280x800"_s}
                                                : QStringList{u"--x11"_s, u"--replace"_s});
        m_running = m_shell.waitForStarted() && settled(withAppIndicators) &&
                    (!wayland || waitForName(u"com.mossgate.KestrinTest"_s, u"the test's hand never came"_s));
    }
    ~GnomeShell() { stopProcess(m_shell); }

    bool running() const { return m_running; }
    QDBusConnection bus() const { return m_session.connect(u"test"_s); }
    // What Kestrin needs to join this session (the welcome already done).
    corvane::Environment forKestrin() const { return onDesktop(m_environment); }
    // Why it is not running, and the end of its log.
    QString log() const {
        return m_problem + u":\n"_s +
               QString::fromUtf8(contentOf(m_home.filePath(u"shell.log"_s))).right(3000);
    }

private:
    // The shell is up, out of the Overview it starts in, with the extension's watcher when it has one.
    bool settled(bool withAppIndicators) {
        QDBusConnection session = bus();
        if (!waitForName(u"org.gnome.Shell"_s, u"the shell never took its name on the bus"_s, 60000))
            return false;
        if (!leaveOverview(session)) {
            m_problem = u"the shell stayed in the Overview"_s;
            return false;
        }
        return !withAppIndicators ||
               waitForName(u"org.kde.StatusNotifierWatcher"_s, u"the extension's watcher never came"_s);
    }

    bool waitForName(const QString& name, const QString& problem, int timeoutMs = 30000) {
        if (m_session.waitForName(name, timeoutMs))
            return true;
        m_problem = problem;
        return false;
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

// The test's hand inside a Wayland shell (fixtures/gnome-shell-test): what it answers, or nothing when
// the call failed.
QJsonArray askHand(QDBusConnection& bus, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(u"com.mossgate.KestrinTest"_s, u"/"_s,
                                                       u"com.mossgate.KestrinTest"_s, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array();
}

bool handDid(QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(u"com.mossgate.KestrinTest"_s, u"/"_s,
                                                       u"com.mossgate.KestrinTest"_s, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

QRect boxOf(const QJsonValue& entry) {
    return {entry[u"x"_s].toInt(), entry[u"y"_s].toInt(), entry[u"width"_s].toInt(),
            entry[u"height"_s].toInt()};
}

// Kestrin's windows that mutter shows now, as the hand tells them.
QJsonArray kestrinWindowsOnWayland(QDBusConnection& bus) {
    QJsonArray windows;
    for (const QJsonValue window : askHand(bus, u"Windows"_s))
        if (window[u"wmClass"_s].toString() == u"com.mossgate.corvane.mac"_s && window[u"visible"_s].toBool())
            windows.append(window);
    return windows;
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
        QString item;
        QTRY_VERIFY_WITH_TIMEOUT(!(item = watched::itemOf(bus, pid)).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(serversOf(pid).size() == 1, serverStartMs); // the server runs
        QTest::qWait(2000);                                                  // the item stays
        QVERIFY2(watched::items(bus).contains(item), qPrintable(shell.log()));
        std::optional<QPoint> icon;
        QTRY_VERIFY_WITH_TIMEOUT(
            (icon = kestrinIconWithin(QRect(0, 0, screenSize.width(), topBarHeight))).has_value(), 5000);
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

        const pid_t server = serversOf(pid).first();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QCOMPARE(kestrin.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
        QVERIFY(!processAlive(server));
        QTRY_VERIFY(!watched::items(bus).contains(item)); // the host took the icon away
    }

    // Ubuntu's desktop on Wayland, seen through the test's hand in the shell, with Kestrin run from a
    // folder copy: the same menu and choice open the panel where mutter puts it (GNOME lets no client
    // place a window), on screen and below the bar, as a window the shell takes for Kestrin, by name,
    // through the entry the copy makes known; Escape closes it and a double click opens it again.
    void onWaylandWithAppIndicatorsOneClickAndOneChoiceOpenThePanel() {
        const QTemporaryDir folder;
        const QString program = folderCopy(folder.filePath(u"Kestrin"_s));
        // The copy's entry as an earlier start put it in place: the shell reads entries at its start
        // (here it does not notice one added while it runs, where a desktop session does).
        const auto entryInPlace = [&](const QString& dataHome) {
            const corvane::XdgApplicationEntry entry(folder.filePath(u"Kestrin"_s),
                                                     u"com.mossgate.corvane.mac"_s, false, dataHome);
            QVERIFY(entry.install().value_or(false));
        };
        const GnomeShell shell(QString(), true, entryInPlace);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir().mkpath(QStringLiteral(GALLERY_DIR)));
        QVERIFY2(shell.running(), qPrintable(u"GNOME Shell on Wayland with its AppIndicator extension "
                                             "(Debian's packages) did not start: "_s +
                                             shell.log()));
        QDBusConnection bus = shell.bus();
        const int port = freeLoopbackPort();
        Kestrin kestrin(port, {}, shell.forKestrin(), {}, KestrinInput::closed, program);
        const auto pid = static_cast<pid_t>(kestrin.process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!watched::itemOf(bus, pid).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(serversOf(pid).size() == 1, serverStartMs);
        QTest::qWait(2000); // the item stays
        const QJsonArray indicators = askHand(bus, u"Indicators"_s);
        QVERIFY2(indicators.size() == 1 && indicators.first()[u"visible"_s].toBool(),
                 QJsonDocument(indicators).toJson().constData());
        const QPoint icon = boxOf(indicators.first()).center();
        QVERIFY2(icon.x() > screenSize.width() / 2 && icon.y() < topBarHeight, qPrintable(debugText(icon)));
        QVERIFY(
            handDid(bus, u"Screenshot"_s, {QStringLiteral(GALLERY_DIR "/desktop-gnome-wayland-bar.png")}));

        QVERIFY(handDid(bus, u"Click"_s, {icon.x(), icon.y(), 1}));
        QJsonArray rows;
        QTRY_VERIFY_WITH_TIMEOUT(!(rows = askHand(bus, u"MenuRows"_s)).isEmpty(), 5000);
        QCOMPARE(rows.first()[u"label"_s].toString(), u"Kestrin is on"_s);
        QCOMPARE(rows.first()[u"sensitive"_s].toBool(), false);
        const auto choice =
            std::ranges::find_if(rows, [](const QJsonValue& row) { return row[u"sensitive"_s].toBool(); });
        QVERIFY(choice != rows.end());
        QCOMPARE((*choice)[u"label"_s].toString(), u"Open Kestrin"_s);
        QTest::qWait(300);
        QVERIFY(
            handDid(bus, u"Screenshot"_s, {QStringLiteral(GALLERY_DIR "/desktop-gnome-wayland-menu.png")}));
        const QPoint row = boxOf(*choice).center();
        QVERIFY(handDid(bus, u"Click"_s, {row.x(), row.y(), 1}));
        QJsonArray windows;
        QVERIFY2(waitUntil([&] { return (windows = kestrinWindowsOnWayland(bus)).size() == 1; }, 15000),
                 "the menu's first choice did not open the panel");
        const QRect panel = boxOf(windows.first());
        QCOMPARE(windows.first()[u"app"_s].toString(), u"com.mossgate.corvane.mac.desktop"_s);
        QCOMPARE(windows.first()[u"appName"_s].toString(), u"Kestrin"_s);
        QVERIFY2(QRect(QPoint(0, 0), screenSize).contains(panel) && panel.top() >= topBarHeight,
                 qPrintable(debugText(panel)));
        QTest::qWait(500);
        QVERIFY(
            handDid(bus, u"Screenshot"_s, {QStringLiteral(GALLERY_DIR "/desktop-gnome-wayland-panel.png")}));

        QVERIFY(handDid(bus, u"Key"_s, {u"Escape"_s}));
        QVERIFY(waitUntil([&] { return kestrinWindowsOnWayland(bus).isEmpty(); }, 5000));
        QTest::qWait(500);
        QVERIFY(handDid(bus, u"Click"_s, {icon.x(), icon.y(), 2}));
        QVERIFY(waitUntil([&] { return kestrinWindowsOnWayland(bus).size() == 1; }, 15000));

        const pid_t server = serversOf(pid).first();
        kestrin.terminate();
        QVERIFY(kestrin.process().waitForFinished(15000));
        QVERIFY2(kestrin.process().exitCode() == 0,
                 qPrintable(u"exit %1: "_s.arg(kestrin.process().exitCode()) + kestrin.drain().right(3000)));
        QVERIFY(!processAlive(server));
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
    return runOnVirtualDisplay<TestGnomeDesktop>(argc, argv, screenSize);
}

#include "tst_GnomeDesktop.moc"
