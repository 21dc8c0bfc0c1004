#pragma once

// KWin's Wayland session as a test sees it, where no client may read the screen, list windows or move
// the pointer of its own: KWin's ScreenShot2 for a picture, a KWin script that reports the window list
// over the bus, and its fake-input protocol (fixtures/kwin_fake_input) for a hand. KWin opens all three
// to any client when started with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 and
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <optional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// One window as KWin has it.
struct KWinWindow {
    QString appId; // the desktop entry KWin took the window for (its Wayland app id)
    QString caption;
    QRect frame;
    pid_t pid = 0;
    bool normal = false; // not a dock, popup, tooltip or the desktop
};

class KWinWayland {
public:
    // `bus`: the session's bus; `environment`: what a Wayland client of the session needs.
    KWinWayland(QDBusConnection bus, QProcessEnvironment environment)
        : m_bus(std::move(bus))
        , m_environment(std::move(environment)) {
        m_bus.registerVirtualObject(reportPath.toString(), &m_reports);
    }
    ~KWinWayland() { m_bus.unregisterObject(reportPath.toString()); }
    KWinWayland(const KWinWayland&) = delete;
    KWinWayland& operator=(const KWinWayland&) = delete;

    // The whole screen as KWin composes it, or nothing when it would not give it.
    std::optional<QImage> screenshot() const {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return std::nullopt;
        // KWin writes the picture once it has answered; the pipe is drained meanwhile so neither waits.
        auto picture = std::async(std::launch::async, [reading = ends[0]] {
            QByteArray data;
            char chunk[65536];
            ssize_t read = 0;
            while ((read = ::read(reading, chunk, sizeof chunk)) > 0)
                data.append(chunk, read);
            ::close(reading);
            return data;
        });
        QDBusMessage reply;
        {
            // The message holds a copy of the writing end, and the picture ends only when every copy
            // is closed: it goes out of scope before the picture is awaited.
            QDBusMessage call =
                QDBusMessage::createMethodCall(u"org.kde.KWin.ScreenShot2"_s, u"/org/kde/KWin/ScreenShot2"_s,
                                               u"org.kde.KWin.ScreenShot2"_s, u"CaptureWorkspace"_s);
            call << QVariantMap{} << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
            ::close(ends[1]);
            reply = m_bus.call(call, QDBus::Block, 10000);
        }
        const QByteArray data = picture.get();
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        const auto results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        const int width = results.value(u"width"_s).toInt();
        const int height = results.value(u"height"_s).toInt();
        const int stride = results.value(u"stride"_s).toInt();
        const int format = results.value(u"format"_s).toInt();
        if (width <= 0 || height <= 0 || stride < width * 4 || data.size() < qsizetype(stride) * height ||
            format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
            return std::nullopt;
        return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                      static_cast<QImage::Format>(format))
            .copy();
    }

    // The windows KWin shows, or nothing when its script did not report.
    std::optional<QList<KWinWindow>> windows() {
        const QString plugin = u"kestrin-windows-%1"_s.arg(++m_scripts);
        const QString script = m_folder.filePath(plugin + u".js"_s);
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        // KWin 5 lists its windows as clients, KWin 6 as windows.
        file.write(uR"(const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
callDBus("%1", "%2", "com.mossgate.KestrinTest", "Report", JSON.stringify(all.map(w => ({
    appId: String(w.desktopFileName), caption: String(w.caption), pid: w.pid,
    x: w.frameGeometry.x, y: w.frameGeometry.y, width: w.frameGeometry.width, height: w.frameGeometry.height,
    normal: w.normalWindow && !w.minimized && !w.hidden }))));
)"_s.arg(m_bus.baseService(), reportPath)
                       .toUtf8());
        file.close();
        const qsizetype before = m_reports.received.size();
        const QDBusMessage loaded =
            m_bus.call(QDBusMessage::createMethodCall(u"org.kde.KWin"_s, u"/Scripting"_s,
                                                      u"org.kde.kwin.Scripting"_s, u"loadScript"_s)
                       << script << plugin);
        if (loaded.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        const int id = loaded.arguments().value(0).toInt();
        // KWin 6 puts a script at /Scripting/Script<id>, KWin 5 at /<id>.
        const bool ran = std::ranges::any_of(
            QStringList{u"/Scripting/Script%1"_s.arg(id), u"/%1"_s.arg(id)}, [&](const QString& path) {
                return m_bus
                           .call(QDBusMessage::createMethodCall(u"org.kde.KWin"_s, path,
                                                                u"org.kde.kwin.Script"_s, u"run"_s))
                           .type() == QDBusMessage::ReplyMessage;
            });
        // The report is a call to this test, which its event loop takes.
        const bool reported =
            ran && QTest::qWaitFor([&] { return m_reports.received.size() > before; }, 5000);
        m_bus.call(QDBusMessage::createMethodCall(u"org.kde.KWin"_s, u"/Scripting"_s,
                                                  u"org.kde.kwin.Scripting"_s, u"unloadScript"_s)
                   << plugin);
        if (!reported)
            return std::nullopt;
        QList<KWinWindow> windows;
        for (const QJsonValue entry : QJsonDocument::fromJson(m_reports.received.last().toUtf8()).array())
            windows.append({.appId = entry[u"appId"_s].toString(),
                            .caption = entry[u"caption"_s].toString(),
                            .frame = QRect(entry[u"x"_s].toInt(), entry[u"y"_s].toInt(),
                                           entry[u"width"_s].toInt(), entry[u"height"_s].toInt()),
                            .pid = static_cast<pid_t>(entry[u"pid"_s].toInt()),
                            .normal = entry[u"normal"_s].toBool()});
        return windows;
    }

    // The normal windows of the process `pid` on screen, or nothing when KWin did not say.
    std::optional<QList<KWinWindow>> windowsOf(pid_t pid) {
        auto all = windows();
        if (all)
            all->removeIf([&](const KWinWindow& window) { return window.pid != pid || !window.normal; });
        return all;
    }

    // Waits until `pid` has `count` normal windows on screen; gives them, or none after `timeoutMs`.
    QList<KWinWindow> waitForWindowsOf(pid_t pid, qsizetype count, int timeoutMs = 15000) {
        QList<KWinWindow> shown;
        const bool whole = QTest::qWaitFor(
            [&] {
                std::optional<QList<KWinWindow>> now = windowsOf(pid);
                shown = now.value_or(QList<KWinWindow>{});
                return now && shown.size() == count;
            },
            timeoutMs);
        return whole ? shown : QList<KWinWindow>{};
    }

    bool click(QPoint at, int count = 1) const {
        return hand({u"click"_s, QString::number(at.x()), QString::number(at.y()), QString::number(count)});
    }
    // `code`: a Linux input key code (1 is Escape).
    bool key(int code) const { return hand({u"key"_s, QString::number(code)}); }

private:
    static constexpr QStringView reportPath = u"/kestrin/windows";

    // Takes what the test's KWin scripts report.
    class Reports : public QDBusVirtualObject {
    public:
        QStringList received;

        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() != u"Report"_s)
                return false;
            received.append(message.arguments().value(0).toString());
            connection.send(message.createReply());
            return true;
        }
        QString introspect(const QString&) const override { return {}; }
    };

    bool hand(const QStringList& arguments) const {
        QProcess hand;
        hand.setProcessEnvironment(m_environment);
        hand.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hand.start(QStringLiteral(KWIN_FAKE_INPUT), arguments);
        const bool done =
            hand.waitForFinished(10000) && hand.exitStatus() == QProcess::NormalExit && hand.exitCode() == 0;
        if (!done)
            stopProcess(hand);
        return done;
    }

    QDBusConnection m_bus;
    QProcessEnvironment m_environment;
    QTemporaryDir m_folder;
    Reports m_reports;
    int m_scripts = 0;
};
