// Whether a display server answers where the environment says: X11 on its local or TCP socket,
// Wayland on its socket in the runtime folder; a stale or malformed variable is no session.

#include <corvane/launch/GraphicalSession.h>

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;
using GraphicalSession::DisplayEnvironment;

// This registration lets the data-driven test carry a whole environment as one column.
Q_DECLARE_METATYPE(DisplayEnvironment)

namespace {

// Only the X11 display is set; every other member keeps its default.
DisplayEnvironment x11(const QString& display) {
    return {.x11Display = display.toStdString()};
}

} // namespace

class TestGraphicalSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingThereIsNoSession_data() {
        QTest::addColumn<DisplayEnvironment>("environment");
        QTest::newRow("no variables") << DisplayEnvironment{};
        QTest::newRow("a display nobody serves") << x11(u":59321"_s);
        QTest::newRow("not a display") << x11(u"nonsense"_s);
        QTest::newRow("no number") << x11(u":"_s);
        // A display number must be all digits, so ":0x" is refused rather than read as 0.
        QTest::newRow("a number with more after it") << x11(u":0x"_s);
        QTest::newRow("a negative display") << x11(u":-1"_s);
        // Over TCP, display 60000 would be port 6000 + 60000 = 66000, which is past the largest
        // port, 65535.
        QTest::newRow("a display beyond any port") << x11(u"127.0.0.1:60000"_s);
        QTest::newRow("a forwarded display nobody serves") << x11(u"127.0.0.1:59"_s);
        QTest::newRow("a Wayland socket that is not there")
            << DisplayEnvironment{.waylandDisplay = "wayland-59", .runtimeFolder = "/nonexistent"};
    }
    void nothingThereIsNoSession() {
        QFETCH(DisplayEnvironment, environment);
        QVERIFY(!GraphicalSession::answers(environment));
    }

    void aLocalX11ServerAnswers() {
        // A display number nobody uses, served by a socket where X servers put theirs.
        QVERIFY(QDir().mkpath(u"/tmp/.X11-unix"_s));
        QLocalServer server;
        // Numbers from 59000 to 59100 are tried until one is free. The socket is named X<number>
        // in /tmp/.X11-unix, where a local display is looked for.
        int number = 59000;
        while (!server.listen(u"/tmp/.X11-unix/X%1"_s.arg(number)) && number < 59100)
            ++number;
        QVERIFY(server.isListening());
        // Both the ":N.screen" form and the "unix:N" form lead to the same local socket.
        QVERIFY(GraphicalSession::answers(x11(u":%1.0"_s.arg(number))));
        QVERIFY(GraphicalSession::answers(x11(u"unix:%1"_s.arg(number))));
    }

    void aForwardedX11ServerAnswers() {
        QTcpServer server;
        int number = 60;
        // X11 over TCP listens on port 6000 plus the display number, so display 60 is port 6060.
        // Display numbers up to 99 are tried.
        while (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number)) && number < 99)
            ++number;
        QVERIFY(server.isListening());
        QVERIFY(GraphicalSession::answers(x11(u"127.0.0.1:%1.0"_s.arg(number))));
    }

    void aWaylandServerAnswers() {
        const QTemporaryDir runtime;
        QLocalServer server;
        QVERIFY(server.listen(runtime.filePath(u"wayland-1"_s)));
        QVERIFY(
            GraphicalSession::answers({.waylandDisplay = "wayland-1",
                                       .runtimeFolder = QFile::encodeName(runtime.path()).toStdString()}));
        // A Wayland display given as an absolute path is used as is, with no runtime folder set.
        QVERIFY(GraphicalSession::answers(
            {.waylandDisplay = QFile::encodeName(runtime.filePath(u"wayland-1"_s)).toStdString()}));
    }
};

QTEST_GUILESS_MAIN(TestGraphicalSession)
#include "tst_GraphicalSession.moc"
