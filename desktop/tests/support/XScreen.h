#pragma once

// The X display a test runs a desktop on, as a person sees it: X tools run against it (xdotool,
// xprop), the windows of a program that are on screen, a click, and a photograph of the whole screen
// from the test's own connection, written to the gallery.

#include "TestSupport.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;

// Runs an X tool against the test's display and gives what it printed, or nothing when it failed.
inline std::optional<QString> xTool(const QString& program, const QStringList& arguments,
                                    int timeoutMs = 5000) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The visible windows whose class instance is `instance`, each with its place on screen.
inline QList<QRect> visibleWindows(const QString& instance) {
    QList<QRect> windows;
    const std::optional<QString> ids =
        xTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^%1$"_s.arg(instance)});
    for (const QString& id : ids.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<QString> shell = xTool(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, id});
        if (!shell)
            continue;
        QMap<QString, int> values;
        for (const QString& line : shell->split(u'\n', Qt::SkipEmptyParts))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        windows.append(QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                             values.value(u"HEIGHT"_s)));
    }
    return windows;
}

// Waits until `instance` has `count` visible windows; gives them, or none after `timeoutMs`.
inline QList<QRect> waitForWindows(const QString& instance, qsizetype count, int timeoutMs = 15000) {
    QList<QRect> windows;
    return waitUntil([&] { return (windows = visibleWindows(instance)).size() == count; }, timeoutMs)
               ? windows
               : QList<QRect>{};
}

inline void click(QPoint at) {
    QVERIFY(xTool(u"xdotool"_s,
                  {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s}));
}

// Written as GALLERY_DIR/<name>.png.
inline void photograph(const QString& name) {
    QDir().mkpath(QStringLiteral(GALLERY_DIR));
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QVERIFY(!screen.isNull());
    QVERIFY(screen.save(u"%1/%2.png"_s.arg(QStringLiteral(GALLERY_DIR), name)));
}

// Where Kestrin's icon is in `shown`: the middle of its orange eyeglasses, or nothing.
inline std::optional<QPoint> kestrinIconIn(const QImage& shown) {
    QRect found;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel.red() > 150 && pixel.red() > 2 * pixel.green() && pixel.red() > 2 * pixel.blue())
                found |= QRect(x, y, 1, 1);
        }
    return found.isValid() ? std::optional(found.center()) : std::nullopt;
}

// Where Kestrin's icon is within `area` of the screen, or nothing.
inline std::optional<QPoint> kestrinIconWithin(const QRect& area) {
    const std::optional<QPoint> found =
        kestrinIconIn(QGuiApplication::primaryScreen()
                          ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                          .toImage());
    return found ? std::optional(area.topLeft() + *found) : std::nullopt;
}

// Runs the suite `Test`, made with the display's name, as a client of a virtual X display of its own
// (of `size`), with no session bus of the machine's.
template <typename Test>
int runOnVirtualDisplay(int argc, char** argv, QSize size) {
    const VirtualDisplay display(size);
    if (display.name().isEmpty()) {
        qCritical("Xvfb (Debian's xvfb package) did not start a display");
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication application(argc, argv);
    Test test(display.name());
    return QTest::qExec(&test, argc, argv);
}
