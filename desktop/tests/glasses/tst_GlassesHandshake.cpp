// The glasses' handshake: which address of this computer they are given, when no key is issued, the
// command lines that deliver it, the settings-backed ledger of keys, and, against the reference
// server, a key issued, seen once the glasses connect with it, and revoked.

#include "support/ReferenceServer.h"
#include "support/ServerViewModelFixture.h"

#include <corvane/glasses/GlassesHandshake.h>
#include <corvane/glasses/GlassesKeyLedger.h>

#include <corvane/sockets/SocketHTTPTransport.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <qcorotask.h>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

namespace {

using Handshake = GlassesHandshake;
// The one key every row's issuer returns and every expected Connect carries; only its token and
// device id reach the handshake.
const IssuedDeviceKey key{u"tok-123"_s, u"dev-9"_s};

Handshake connectTo(const QString& address) {
    return {Handshake::Connect{u"ws://%1:8787/ws"_s.arg(address), u"http://%1:8787"_s.arg(address), key.token,
                               key.deviceId}};
}

// Connects to the server's /ws with the token, as the glasses app does, and waits for the upgrade.
bool connectLikeTheGlasses(QTcpSocket& socket, int port, const QString& token) {
    // Connects to LocalHost because the reference server runs on this machine.
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(3000))
        return false;
    // A hand-written HTTP/1.1 upgrade request with the token in the query string, so the test
    // needs no websocket client.
    socket.write("GET /ws?token=" + token.toUtf8() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    // Reads until the blank line that ends the headers, or until 3 s pass with no data. A closed
    // or short reply then lacks the 101 status line and the function returns false.
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    // Only a 101 Switching Protocols status line counts as connected; any refusal status returns
    // false.
    return answer.startsWith("HTTP/1.1 101");
}

} // namespace

// theHandshake runs once for each row that theHandshake_data adds; the other slots each run once.
class TestGlassesHandshake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives whether the LAN answer is on, this computer's addresses, the glasses' network
    // if known, and whether issuing succeeds. It then gives the handshake expected and how many
    // times the issuer must be called.
    void theHandshake_data() {
        QTest::addColumn<bool>("lanEnabled");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<std::optional<GlassesNetwork>>("glasses");
        QTest::addColumn<bool>("keyIssues");
        QTest::addColumn<Handshake>("handshake");
        QTest::addColumn<int>("keysIssued");
        const std::optional<GlassesNetwork> home = GlassesNetwork{u"192.168.1.20"_s, 24};
        const std::optional<GlassesNetwork> unknown;
        const QStringList both{u"10.0.0.5"_s, u"192.168.1.7"_s};
        QTest::newRow("the address on the glasses' network")
            << true << both << home << true << connectTo(u"192.168.1.7"_s) << 1;
        QTest::newRow("no network known: the first")
            << true << both << unknown << true << connectTo(u"10.0.0.5"_s) << 1;
        QTest::newRow("none on their network: the first")
            << true << QStringList{u"10.0.0.5"_s, u"172.16.0.2"_s} << home << true << connectTo(u"10.0.0.5"_s)
            << 1;
        // This row and the next expect zero issuer calls, so no key is asked for when the computer
        // can't be reached. In the "no key" row the issuer is called once, and its refusal becomes
        // CannotReach.
        QTest::newRow("only this computer answered")
            << false << both << home << true
            << Handshake{Handshake::CannotReach{
                   u"Kestrin is only answering this computer, so your glasses can't reach it."_s,
                   u"Turn on “Answer my home network” and try again. Your phone can reach Kestrin over your "
                   u"wi-fi. "
                   u"So can anything else on that network, including a guest — it still has to be paired "
                   u"first. "
                   u"This connection is not encrypted, so only turn it on for a network you trust, like your home."_s}}
            << 0;
        QTest::newRow("no address") << true << QStringList{} << home << true
                                    << Handshake{Handshake::CannotReach{
                                           u"This computer isn't on a network right now."_s,
                                           u"Connect it to wi-fi, then try again."_s}}
                                    << 0;
        QTest::newRow("no key") << true << both << home << false
                                << Handshake{Handshake::CannotReach{
                                       u"Kestrin couldn't create a key for your glasses."_s,
                                       u"Make sure Kestrin is running, then try again."_s}}
                                << 1;
    }
    void theHandshake() {
        QFETCH(bool, lanEnabled);
        QFETCH(QStringList, addresses);
        QFETCH(std::optional<GlassesNetwork>, glasses);
        QFETCH(bool, keyIssues);
        QFETCH(Handshake, handshake);
        QFETCH(int, keysIssued);
        int issued = 0;
        const SetupInfo info{.port = 8787, .addresses = addresses, .lanEnabled = lanEnabled};
        // Counts its calls, then either refuses or returns the shared key, so keysIssued checks
        // how often Handshake::from asks for a key.
        Handshake::IssueKey issue = [&]() -> QCoro::Task<std::expected<IssuedDeviceKey, SetupClientError>> {
            ++issued;
            if (!keyIssues)
                co_return std::unexpected(SetupClientError(SetupClientError::Refused{u"No."_s}));
            co_return key;
        };
        // waitFor runs the coroutine to its end. The whole result, Connect with its URLs or
        // CannotReach with both texts, must equal the row's handshake.
        QVERIFY(QCoro::waitFor(Handshake::from(info, glasses, issue)) == handshake);
        QCOMPARE(issued, keysIssued);
    }

    // Both commands are typed at the device's shell, each word quoted as that shell reads it back,
    // so that the key is in no command line of this computer.
    void theDeliveryCommands() {
        auto connect = std::get<Handshake::Connect>(connectTo(u"192.168.1.7"_s).value);
        // The first command stops the app, and the second starts MainActivity with both URLs and
        // the token as string extras. Each command's input ends in a newline.
        QCOMPARE(Handshake::deliveryCommands(connect),
                 (QList<AdbCommand>{
                     {{u"shell"_s}, "'am' 'force-stop' 'com.corvane.app'\n"},
                     {{u"shell"_s},
                      "'am' 'start' '-n' 'com.corvane.app/.MainActivity' '--es' 'server_url' "
                      "'ws://192.168.1.7:8787/ws' '--es' 'http_url' 'http://192.168.1.7:8787' '--es' "
                      "'ws_auth_token' 'tok-123'\n"}}));
        // Whatever a key holds, the shell gets it back as one word.
        connect.token = u"it's $(reboot); `x`"_s;
        // Takes the bytes typed at the device shell for the last command, the one carrying the
        // token.
        const QByteArray typed = Handshake::deliveryCommands(connect).last().input;
        QProcess shell;
        // chopped(1) drops the trailing newline. A local sh then rereads the quoted words, and
        // printf prints each word followed by '|', so a quoting error would split or expand the
        // token.
        shell.start(u"sh"_s, {u"-c"_s, u"printf '%s|' "_s + QString::fromUtf8(typed.chopped(1))});
        QVERIFY(shell.waitForFinished());
        // The tail shows the token arrived as one word, with its quote, $( ) and backticks
        // unexpanded.
        QVERIFY(shell.readAllStandardOutput().endsWith("|ws_auth_token|it's $(reboot); `x`|"));
    }

    void theLedgerOfKeys() {
        // MemoryDefaults keeps its values in a map the test can read and overwrite directly.
        const auto defaults = std::make_shared<MemoryDefaults>();
        DefaultsGlassesKeyLedger ledger(defaults);
        QCOMPARE(ledger.keys(u"SERIAL1"_s), QStringList());
        ledger.record({u"a"_s, u"b"_s}, u"SERIAL1"_s);
        // Recording an empty list still stores an entry for that serial, as the map check below
        // shows.
        ledger.record({}, u"SERIAL2"_s);
        QCOMPARE(ledger.keys(u"SERIAL1"_s), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(ledger.keys(u"SERIAL2"_s), QStringList());
        QVERIFY(defaults->values.value(u"glassesKeysBySerial"_s).toMap().contains(u"SERIAL2"_s));
        // record replaces a serial's keys rather than adding to them: SERIAL1 goes from a, b to
        // just c.
        ledger.record({u"c"_s}, u"SERIAL1"_s); // the other serial's entry stays
        QCOMPARE(ledger.keys(u"SERIAL1"_s), QStringList{u"c"_s});
        QVERIFY(defaults->values.value(u"glassesKeysBySerial"_s).toMap().contains(u"SERIAL2"_s));

        // What is not a list of text reads as no keys.
        defaults->values.insert(
            u"glassesKeysBySerial"_s,
            QVariantMap{{u"S"_s, 7}, {u"T"_s, QVariantList{u"x"_s, 3}}, {u"U"_s, u"x"_s}});
        QCOMPARE(ledger.keys(u"S"_s), QStringList());
        // Even the valid "x" is dropped, because T's list also holds a number.
        QCOMPARE(ledger.keys(u"T"_s), QStringList());
        QCOMPARE(ledger.keys(u"U"_s), QStringList());
        // When the whole setting is not a map, every read gives no keys, and a later record still
        // writes an entry that reads back.
        defaults->values.insert(u"glassesKeysBySerial"_s, u"not a map"_s);
        QCOMPARE(ledger.keys(u"S"_s), QStringList());
        ledger.record({u"d"_s}, u"S"_s);
        QCOMPARE(ledger.keys(u"S"_s), QStringList{u"d"_s});
    }

    // Against the reference server: the key issued for the glasses counts as connected only once they
    // connect with it, and is gone once revoked.
    void aKeyIsSeenAndRevoked() {
        // The same secret goes to the server and the client, so the client's admin calls are
        // accepted.
        const LocalAdminSecret secret = *LocalAdminSecret::mint();
        ReferenceServer server(secret);
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        const SetupClient client(std::make_shared<SocketHTTPTransport>(), server.port(), secret);
        LocalGlassesServer glassesServer(client);

        // Answering this computer only: no key for the glasses.
        const Handshake refused = QCoro::waitFor(glassesServer.handshake(std::nullopt));
        QVERIFY(std::holds_alternative<Handshake::CannotReach>(refused.value));
        // The paired list stays empty, showing the refused handshake issued no key.
        QCOMPARE(QCoro::waitFor(client.listPairedDevices())->size(), 0);

        // Issues the key directly under the glasses' device name, so hasConnected can be checked
        // before and after a real connection.
        const auto issued = QCoro::waitFor(client.issueDevice(Handshake::glassesDeviceName.toString()));
        QVERIFY(issued);
        QVERIFY(!QCoro::waitFor(glassesServer.hasConnected(issued->deviceId)));
        QTcpSocket glasses;
        QVERIFY(connectLikeTheGlasses(glasses, server.port(), issued->token));
        // QTRY_VERIFY retries, because the server may record the connection only some time after
        // the upgrade.
        QTRY_VERIFY(QCoro::waitFor(glassesServer.hasConnected(issued->deviceId)));
        // A device id the server never issued reads as not connected.
        QVERIFY(!QCoro::waitFor(glassesServer.hasConnected(u"someone-else"_s)));
        QCoro::waitFor(glassesServer.revoke(issued->deviceId));
        // Revoking removes the device, leaving the paired list empty again.
        QCOMPARE(QCoro::waitFor(client.listPairedDevices())->size(), 0);
        QCoro::waitFor(glassesServer.revoke(issued->deviceId)); // again: ignored
        // With the server stopped, hasConnected gives false rather than failing, and handshake
        // reports that the server couldn't be asked.
        server.stop();
        QVERIFY(!QCoro::waitFor(glassesServer.hasConnected(issued->deviceId)));
        const Handshake gone = QCoro::waitFor(glassesServer.handshake(std::nullopt));
        QVERIFY(gone ==
                (Handshake{Handshake::CannotReach{u"Kestrin couldn't ask the server where it is."_s,
                                                  u"Make sure Kestrin is running, then try again."_s}}));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, whose event loop serves the sockets
// and coroutines.
QTEST_GUILESS_MAIN(TestGlassesHandshake)
#include "tst_GlassesHandshake.moc"
