/*
 * Tests secret parsing and minting, the one-line handover, redaction in debug text, writing
 * through pipes, and the owner-only smoke copy. makePipe and readToEnd supply close-on-exec pipes
 * and drain a descriptor to end of file. The tests that install SIGPIPE or SIGALRM handlers put
 * the previous disposition back before they return, so later tests run under the process's usual
 * signal handling.
 */
#include "support/TestSupport.h"

#include <corvane/supervision/LocalAdminHandover.h>
#include <corvane/supervision/LocalAdminSecret.h>
#include <corvane/supervision/ServerLaunchPlan.h>
#include <corvane/supervision/ServerState.h>
#include <corvane/support/FileDescriptors.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both ends are close-on-exec; a pipe that cannot be made ends the whole test run through qFatal
// rather than failing one test.
std::pair<UniqueFd, UniqueFd> makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        qFatal("pipe2 failed");
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Retries reads cut short by EINTR and stops at end of file or at any other error, returning what
// arrived so far, so an error shows up as a short result in the caller's comparison.
QByteArray readToEnd(int fd) {
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return all;
        all.append(buffer, got);
    }
}

// An empty handler, so SIGALRM interrupts blocked calls instead of taking its default action of
// ending the process.
void interrupted(int) {}

} // namespace

class TestLocalAdminSecret : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only exactly 64 characters from 0-9 and a-f are accepted; each rejected row breaks one rule:
    // length, letter case, range, white space, a non-ASCII digit, or emptiness.
    void shape_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("64 lowercase hex") << u"0123456789abcdef"_s.repeated(4) << true;
        QTest::newRow("63 characters") << QString(63, u'a') << false;
        QTest::newRow("65 characters") << QString(65, u'a') << false;
        QTest::newRow("uppercase letter") << u"A"_s + QString(63, u'a') << false;
        QTest::newRow("letter past f") << u"g"_s + QString(63, u'a') << false;
        QTest::newRow("space") << u" "_s + QString(63, u'a') << false;
        QTest::newRow("non-ASCII digit") << u"٣"_s + QString(63, u'a') << false;
        QTest::newRow("empty") << QString() << false;
    }
    void shape() {
        QFETCH(QString, hex);
        QFETCH(bool, accepted);
        QCOMPARE(LocalAdminSecret::fromHex(hex).has_value(), accepted);
    }

    void mintedSecretsHaveTheShapeAndDiffer() {
        const QRegularExpression shape(u"^[0-9a-f]{64}$"_s);
        const auto first = LocalAdminSecret::mint();
        const auto second = LocalAdminSecret::mint();
        QVERIFY(first && second);
        QVERIFY(shape.match(first->hex()).hasMatch());
        QVERIFY(shape.match(second->hex()).hasMatch());
        // Two mints in a row must differ, and hex() must parse back to an equal secret.
        QVERIFY(*first != *second);
        QCOMPARE(LocalAdminSecret::fromHex(first->hex()), first.value());
    }

    // The 83 bytes are 16 for the opening `{"adminSecret":"`, 64 hex digits, 2 for the closing
    // quote and brace, and 1 for the newline.
    void handoverLineIsEightyThreeBytes() {
        const auto secret = LocalAdminSecret::fromHex(QString(64, u'0'));
        const QByteArray expected = "{\"adminSecret\":\"" + QByteArray(64, '0') + "\"}\n";
        QCOMPARE(secret->handoverLine(), expected);
        QCOMPARE(secret->handoverLine().size(), 83);
    }

    void neverShown() {
        const auto secret = *LocalAdminSecret::mint();
        const QString redacted = u"LocalAdminSecret(****)"_s;
        QCOMPARE(secret.toString(), redacted);
        QCOMPARE(debugText(secret), redacted);
        // A launch plan that holds the secret must print only the redacted form, never the hex.
        const ServerLaunchPlan plan{.executable = u"/n"_s, .localAdminSecret = secret};
        QVERIFY(debugText(plan).contains(redacted));
        QVERIFY(!debugText(plan).contains(secret.hex()));
        const auto handoverFailure = LocalAdminHandover::HandoverError{32};
        const ServerState state =
            ServerState::failed(ServerFailure::LaunchFailed{handoverFailure.description()});
        // The failure text carries only the numeric code, nothing from the secret.
        QCOMPARE(debugText(state), u"failed(launchFailed(writeFailed(code: 32)))"_s);
    }

    void handoverWritesTheLineThenEndOfFile() {
        auto [reader, writer] = makePipe();
        const auto secret = *LocalAdminSecret::mint();
        // The write end is moved into write(), so only write() can close it; readToEnd would block
        // forever if that did not happen after the line.
        QVERIFY(LocalAdminHandover::write(secret, std::move(writer)));
        QCOMPARE(readToEnd(reader.get()), secret.handoverLine());
    }

    void handoverToAGoneReaderIsEpipe() {
        auto [reader, writer] = makePipe();
        // The read end is closed first, so the write hits a pipe with no reader.
        reader.reset();
        // With SIGPIPE at its default, the process survives the write only if write() keeps the
        // signal from ending it; the previous disposition comes back before the comparison.
        const auto previous = std::signal(SIGPIPE, SIG_DFL); // the default would end the process
        const auto written = LocalAdminHandover::write(*LocalAdminSecret::mint(), std::move(writer));
        std::signal(SIGPIPE, previous);
        QCOMPARE(written, std::unexpected(LocalAdminHandover::HandoverError{32}));
    }

    // A large write through a small pipe, read slowly while a timer keeps interrupting it: partial writes
    // and EINTR both happen, and every byte still arrives once, in order.
    void writeAllContinuesAfterPartialAndInterruptedWrites() {
        auto [reader, writer] = makePipe();
        // One MiB, far more than a pipe holds at once, so writeAll must block and resume many
        // times.
        QByteArray payload(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(i * 7 % 251);

        struct sigaction action {};
        action.sa_handler = interrupted; // no SA_RESTART: blocked writes return EINTR or a short count
        struct sigaction previous {};
        sigaction(SIGALRM, &action, &previous);
        // The timer fires every 500 microseconds, starting after 500, so signals keep landing
        // while the write is blocked.
        const itimerval every{{0, 500}, {0, 500}};
        setitimer(ITIMER_REAL, &every, nullptr);

        QByteArray received;
        // The reader thread takes the descriptor by value; received is read only after join().
        std::thread slowReader([&, fd = reader.get()] { received = readToEnd(fd); });
        const auto written = writeAll(writer.get(), payload);
        // Closing the write end gives the reader its end of file; without it join() would wait
        // forever.
        writer.reset();
        slowReader.join();

        // The timer is stopped before the old handler comes back, so no late SIGALRM meets a
        // default disposition that would end the process.
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
        QVERIFY(written);
        QCOMPARE(received.size(), payload.size());
        QVERIFY(received == payload);
    }

    void smokeCopyIsOwnerOnly() {
        const QTemporaryDir dir;
        // None of the parent folders exist, so writeHexForSmoke must create them.
        const QString path = dir.filePath(u"not/yet/there/secret"_s);
        const auto secret = *LocalAdminSecret::mint();
        // With a zero umask the file's mode is whatever writeHexForSmoke asks for, so the 0600
        // check tests that choice itself.
        const mode_t previousMask = ::umask(0); // even with nothing masked, others never get to read it
        const auto written = secret.writeHexForSmoke(path);
        ::umask(previousMask);
        QVERIFY(written);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), secret.hex().toLatin1());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // The old file is longer than 64 bytes and readable by others: the new content must have no
    // leftover tail, and the others' read bit must be gone.
    void smokeCopyReplacesAnOldFileAndItsMode() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(u"secret"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old secret that is much longer than the new one ........................................");
        old.close();
        QVERIFY(
            old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const auto secret = *LocalAdminSecret::mint();
        QVERIFY(secret.writeHexForSmoke(path));
        QFile fresh(path);
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        QCOMPARE(fresh.readAll(), secret.hex().toLatin1());
        QCOMPARE(fresh.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // A regular file stands where a folder is needed, so the write cannot succeed; the error must
    // still carry readable text.
    void smokeCopyUnderAFileFailsWithWords() {
        const QTemporaryDir dir;
        QFile blocker(dir.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto written = LocalAdminSecret::mint()->writeHexForSmoke(dir.filePath(u"blocker/secret"_s));
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
    }
};

// Runs the slots with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestLocalAdminSecret)
#include "tst_LocalAdminSecret.moc"
