// The Linux adapters of the platform services: settings in an INI file, start-at-login through an XDG
// autostart entry, and keep-awake through D-Bus inhibitors (logind and the screensaver, played by
// objects on a private bus).

#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <corvane/files/SettingsDefaults.h>
#include <corvane/freedesktop/DesktopEntryText.h>
#include <corvane/freedesktop/InhibitorSleepAssertions.h>
#include <corvane/freedesktop/XdgApplicationEntry.h>
#include <corvane/freedesktop/XdgAutostartLoginItem.h>

#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(LoginItemStatus)

namespace {

void writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {}) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

constexpr auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// desktop-file-validate accepts the entry without a word, not even a hint.
void acceptedByTheDesktopTools(const QString& entry) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is installed by scripts/bootstrap");
    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished());
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    QCOMPARE(validate.readAllStandardOutput(), QByteArray());
}

} // namespace

class TestSettingsDefaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryChangeOnDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Kestrin/Kestrin.conf"_s);
        {
            SettingsDefaults defaults(path);
            QCOMPARE(defaults.string(u"networkPreference"_s), std::nullopt);
            defaults.setString(u"networkPreference"_s, u"home-network"_s);
            // Written through before this object is gone.
            QVERIFY(contentOf(path).contains("networkPreference=home-network"));
        }
        const SettingsDefaults reopened(path);
        QCOMPARE(reopened.string(u"networkPreference"_s), u"home-network"_s);
    }
};

class TestXdgAutostartLoginItem : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString entryPath() const { return m_dir.filePath(u"autostart/com.mossgate.corvane.mac.desktop"_s); }
    QString programPath() const { return m_dir.filePath(u"Kestrin 2 \"β\" $HOME 100%/kestrin"_s); }

private Q_SLOTS:
    void init() {
        QVERIFY(QDir(m_dir.path()).mkpath(QFileInfo(programPath()).absolutePath()));
        writeFile(programPath(), "#!/bin/sh\n", executable);
        QFile::remove(entryPath());
    }

    void registersThisCopyAndUnregisters() {
        XdgAutostartLoginItem item(entryPath(), programPath());
        QCOMPARE(item.status(), LoginItemStatus::notRegistered);
        QVERIFY(item.registerItem().has_value());
        QCOMPARE(item.status(), LoginItemStatus::enabled);
        // The entry names this very program, quotes, "$", "%" and all: without it, it is not found.
        QVERIFY(QFile::rename(programPath(), programPath() + u".moved"_s));
        QCOMPARE(item.status(), LoginItemStatus::notFound);
        QVERIFY(QFile::rename(programPath() + u".moved"_s, programPath()));
        QVERIFY(item.unregisterItem().has_value());
        QVERIFY(!QFile::exists(entryPath()));
        QCOMPARE(item.status(), LoginItemStatus::notRegistered);
        QVERIFY(item.unregisterItem().has_value()); // nothing to remove is no failure
    }

    void writesAnEntryTheDesktopToolsAccept() {
        XdgAutostartLoginItem item(entryPath(), programPath());
        QVERIFY(item.registerItem().has_value());
        acceptedByTheDesktopTools(entryPath());
    }

    // The application folder's own desktop entry, which menus and the Debian package use.
    void theApplicationsEntryIsAcceptedToo() {
        acceptedByTheDesktopTools(QStringLiteral(REPO_ROOT "/packaging/kestrin.desktop"));
    }

    void judgesEntriesOnDisk_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<LoginItemStatus>("status");
        QTest::newRow("hidden")
            << "[Desktop Entry]\nType=Application\nName=Kestrin\nExec=/bin/sh\nHidden=true\n"_ba
            << LoginItemStatus::notRegistered;
        QTest::newRow("program gone")
            << "[Desktop Entry]\nType=Application\nName=Kestrin\nExec=/nowhere/kestrin\n"_ba
            << LoginItemStatus::notFound;
        QTest::newRow("no Exec") << "[Desktop Entry]\nType=Application\nName=Kestrin\n"_ba
                                 << LoginItemStatus::notFound;
        QTest::newRow("Exec outside the main group")
            << "[Desktop Action x]\nExec=/bin/sh\n[Desktop Entry]\nName=Kestrin\n"_ba
            << LoginItemStatus::notFound;
        QTest::newRow("an unquoted program with arguments")
            << "[Desktop Entry]\nType=Application\nName=Kestrin\nExec=/bin/sh --headless\n"_ba
            << LoginItemStatus::enabled;
    }

    void judgesEntriesOnDisk() {
        QFETCH(QByteArray, entry);
        QFETCH(LoginItemStatus, status);
        QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
        writeFile(entryPath(), entry);
        QCOMPARE(XdgAutostartLoginItem(entryPath(), programPath()).status(), status);
    }

    void aFolderThatCannotBeMadeIsAWordedFailure() {
        writeFile(m_dir.filePath(u"blocker"_s), "not a folder");
        XdgAutostartLoginItem item(m_dir.filePath(u"blocker/autostart/kestrin.desktop"_s), programPath());
        const auto outcome = item.registerItem();
        QVERIFY(!outcome);
        QVERIFY(outcome.error().contains(u"could not be created"_s));
    }
};

// A folder copy's desktop entry and icon in this user's data folders, so that the desktop knows its
// windows' app id.
class TestXdgApplicationEntry : public QObject {
    Q_OBJECT

    using Outcome = std::expected<bool, QString>;
    QTemporaryDir m_dir;
    QString dataHome() const { return m_dir.filePath(u"data"_s); }
    // A folder copy of Kestrin with its entry and icon, at `folder` under the test's folder.
    QString makeFolderCopy(const QString& folder) const {
        const QString bundle = m_dir.filePath(folder);
        QDir(bundle).removeRecursively(); // as made afresh for each test
        QDir().mkpath(bundle + u"/Contents/Resources"_s);
        QDir().mkpath(bundle + u"/Contents/bin"_s);
        QFile::copy(QStringLiteral(REPO_ROOT "/packaging/kestrin.desktop"),
                    bundle + u"/Contents/Resources/com.mossgate.corvane.mac.desktop"_s);
        QFile::copy(QStringLiteral(REPO_ROOT "/packaging/icons/kestrin.svg"),
                    bundle + u"/Contents/Resources/kestrin.svg"_s);
        writeFile(bundle + u"/Contents/bin/kestrin"_s, "#!/bin/sh\n", executable);
        return bundle;
    }
    XdgApplicationEntry entryOf(const QString& bundle, bool packaged = false) const {
        return XdgApplicationEntry(bundle, u"com.mossgate.corvane.mac"_s, packaged, dataHome());
    }

private Q_SLOTS:
    void init() { QDir(dataHome()).removeRecursively(); }

    // The entry starts this copy (a path with quotes, "$" and "%" in it), tries it before it lists it,
    // names the icon put beside it, and keeps the folder's name and words; the desktop tools accept it.
    void aFolderCopyPutsItsEntryAndIconInPlace() {
        const QString bundle = makeFolderCopy(u"Kestrin 2 \"β\" $HOME 100%"_s);
        const XdgApplicationEntry entry = entryOf(bundle);
        QCOMPARE(entry.install(), Outcome(true));
        QCOMPARE(entry.entryPath(), dataHome() + u"/applications/com.mossgate.corvane.mac.desktop"_s);
        const QString text = QString::fromUtf8(contentOf(entry.entryPath()));
        const QString program = bundle + u"/Contents/bin/kestrin"_s;
        QCOMPARE(desktopEntryProgram(desktopEntryValue(text, u"Exec").value_or(QString())), program);
        QCOMPARE(desktopEntryValue(text, u"TryExec"), program);
        QCOMPARE(desktopEntryValue(text, u"Icon"), u"com.mossgate.corvane.mac"_s);
        QCOMPARE(desktopEntryValue(text, u"Name"), u"Kestrin"_s);
        QCOMPARE(desktopEntryValue(text, u"StartupWMClass"), u"Kestrin"_s);
        QCOMPARE(text.count(u"Exec="_s), 2); // Exec and TryExec, once each
        QCOMPARE(contentOf(entry.iconPath()),
                 contentOf(QStringLiteral(REPO_ROOT "/packaging/icons/kestrin.svg")));
        QCOMPARE(entry.iconPath(),
                 dataHome() + u"/icons/hicolor/scalable/apps/com.mossgate.corvane.mac.svg"_s);
        acceptedByTheDesktopTools(entry.entryPath());
    }

    // A start with nothing changed writes nothing; a start from a moved or updated folder puts the
    // entry right again.
    void itIsWrittenOnlyWhenItDiffers() {
        const XdgApplicationEntry first = entryOf(makeFolderCopy(u"Kestrin"_s));
        QCOMPARE(first.install(), Outcome(true));
        const QDateTime written = QFileInfo(first.entryPath()).lastModified();
        QCOMPARE(first.install(), Outcome(false));
        QCOMPARE(QFileInfo(first.entryPath()).lastModified(), written);

        const QString moved = makeFolderCopy(u"Applications/Kestrin"_s);
        QCOMPARE(entryOf(moved).install(), Outcome(true));
        QCOMPARE(desktopEntryValue(QString::fromUtf8(contentOf(first.entryPath())), u"TryExec"),
                 moved + u"/Contents/bin/kestrin"_s);
    }

    // A packaged copy's entry is the system's, and a build not laid out as a folder has none: neither
    // writes anything.
    void aPackagedCopyOrABareBuildWritesNothing_data() {
        QTest::addColumn<bool>("packaged");
        QTest::addColumn<bool>("carriesAnEntry");
        QTest::newRow("packaged") << true << true;
        QTest::newRow("a bare build") << false << false;
    }
    void aPackagedCopyOrABareBuildWritesNothing() {
        QFETCH(bool, packaged);
        QFETCH(bool, carriesAnEntry);
        const QString bundle =
            carriesAnEntry ? makeFolderCopy(u"usr/lib/kestrin"_s) : m_dir.filePath(u"build"_s);
        const XdgApplicationEntry entry = entryOf(bundle, packaged);
        QVERIFY(!entry.applies());
        QCOMPARE(entry.install(), Outcome(false));
        QVERIFY(!QDir(dataHome()).exists());
    }

    // Installed from the package after a folder copy ran, Kestrin takes the copy's entry away (it would
    // stand in front of the package's own, and start the old copy); an entry the person wrote stays.
    void aPackagedCopyTakesAwayOnlyAFolderCopysEntry() {
        const QString bundle = makeFolderCopy(u"Kestrin"_s);
        QCOMPARE(entryOf(bundle).install(), Outcome(true));
        const XdgApplicationEntry packaged = entryOf(makeFolderCopy(u"usr/lib/kestrin"_s), true);
        QCOMPARE(packaged.install(), Outcome(true));
        QVERIFY(!QFile::exists(packaged.entryPath()));
        QVERIFY(!QFile::exists(packaged.iconPath()));

        const QByteArray own = "[Desktop Entry]\nType=Application\nName=My Kestrin\nExec=kestrin --mine\n";
        QDir().mkpath(QFileInfo(packaged.entryPath()).absolutePath());
        writeFile(packaged.entryPath(), own);
        QCOMPARE(packaged.install(), Outcome(false));
        QCOMPARE(contentOf(packaged.entryPath()), own);
    }

    // What a folder says about itself is checked before it is written anywhere: an id that is not a
    // plain desktop-file id writes nothing, and an entry that cannot be read replaces nothing.
    void aFolderThatSaysTooLittleOrTooMuchWritesNothing() {
        const QString bundle = makeFolderCopy(u"Kestrin"_s);
        QFile::copy(bundle + u"/Contents/Resources/com.mossgate.corvane.mac.desktop"_s,
                    bundle + u"/Contents/Resources/../autostart.desktop"_s);
        QVERIFY(!XdgApplicationEntry(bundle, u"../autostart"_s, false, dataHome()).applies());
        QCOMPARE(XdgApplicationEntry(bundle, u"../autostart"_s, false, dataHome()).install(), Outcome(false));

        const XdgApplicationEntry entry = entryOf(bundle);
        QCOMPARE(entry.install(), Outcome(true));
        const QByteArray good = contentOf(entry.entryPath());
        writeFile(bundle + u"/Contents/Resources/com.mossgate.corvane.mac.desktop"_s, "");
        QVERIFY(!entry.install());
        QCOMPARE(contentOf(entry.entryPath()), good);
    }

    void aFolderThatCannotBeMadeIsAWordedFailure() {
        writeFile(m_dir.filePath(u"blocked"_s), "not a folder");
        const XdgApplicationEntry entry(makeFolderCopy(u"Kestrin"_s), u"com.mossgate.corvane.mac"_s, false,
                                        m_dir.filePath(u"blocked"_s));
        const std::expected<bool, QString> outcome = entry.install();
        QVERIFY(!outcome);
        QVERIFY(outcome.error().contains(u"could not be created"_s));
    }
};

// logind's manager and the session's screensaver, as far as keep-awake uses them.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    int writeEnd = -1;
    QStringList calls;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        calls.append(QStringList{what, who, why, mode}.join(u'|'));
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        writeEnd = fds[1];
        QDBusUnixFileDescriptor readEnd(fds[0]); // a copy
        ::close(fds[0]);
        return readEnd;
    }
};

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::atomic<int> held{0}; // answered on the service thread, read by the test

public Q_SLOTS:
    uint Inhibit(const QString&, const QString&) {
        ++held;
        return 42;
    }
    void UnInhibit(uint cookie) {
        if (cookie == 42)
            --held;
    }
};

class TestInhibitorSleepAssertions : public QObject {
    Q_OBJECT

    std::optional<PrivateBus> m_bus;
    QString m_address;
    QThread m_serviceThread;

    // A connection on the private bus that owns `service` and answers for `object` from another thread,
    // since the adapter's calls block the thread they are made on.
    void serve(const QString& name, const QString& service, const QString& path, QObject* object) {
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, name);
        QVERIFY(connection.isConnected());
        object->moveToThread(&m_serviceThread);
        QVERIFY(connection.registerObject(path, object, QDBusConnection::ExportAllSlots));
        QVERIFY(connection.registerService(service));
    }

    static bool readersRemain(int writeEnd) {
        pollfd poll{.fd = writeEnd, .events = POLLOUT, .revents = 0};
        ::poll(&poll, 1, 0);
        return (poll.revents & POLLERR) == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        m_bus.emplace();
        m_address = m_bus->address();
        QVERIFY2(!m_address.isEmpty(), "dbus-daemon is installed by scripts/bootstrap");
        m_serviceThread.start();
    }

    void cleanupTestCase() {
        m_serviceThread.quit();
        m_serviceThread.wait();
        m_bus.reset();
    }

    void withoutAnyBusHoldsNothingAndNeverFails() {
        const QDBusConnection none(u"no bus"_s);
        InhibitorSleepAssertions assertions(none, none);
        auto activity = assertions.begin(u"Kestrin is in use"_s);
        QVERIFY(activity != nullptr);
        assertions.end(std::move(activity));
    }

    void holdsLogindsIdleInhibitorUntilEnded() {
        FakeLogind logind;
        serve(u"logind"_s, u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, &logind);
        InhibitorSleepAssertions assertions(QDBusConnection::connectToBus(m_address, u"system client"_s),
                                            QDBusConnection(u"no bus"_s));
        auto activity = assertions.begin(u"Kestrin is in use"_s);
        QCOMPARE(logind.calls, QStringList{u"idle|Kestrin|Kestrin is in use|block"_s});
        QVERIFY(logind.writeEnd >= 0);
        // D-Bus may hold passing copies of the descriptor for a moment; after that, only ours remains.
        QTest::qWait(200);
        QVERIFY(readersRemain(logind.writeEnd));
        assertions.end(std::move(activity));
        QTRY_VERIFY(!readersRemain(logind.writeEnd));
        ::close(logind.writeEnd);
        QDBusConnection::connectToBus(m_address, u"logind"_s).unregisterService(u"org.freedesktop.login1"_s);
    }

    void fallsBackToTheScreenSaver() {
        FakeScreenSaver screenSaver;
        serve(u"screensaver"_s, u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
              &screenSaver);
        // A system bus without logind on it, then the session's screensaver.
        const QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"client"_s);
        InhibitorSleepAssertions assertions(bus, bus);
        auto activity = assertions.begin(u"Kestrin is in use"_s);
        QCOMPARE(screenSaver.held.load(), 1);
        assertions.end(std::move(activity));
        QTRY_COMPARE(screenSaver.held.load(), 0);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestSettingsDefaults defaults;
    TestXdgAutostartLoginItem loginItem;
    TestXdgApplicationEntry applicationEntry;
    TestInhibitorSleepAssertions keepAwake;
    return QTest::qExec(&defaults, argc, argv) | QTest::qExec(&loginItem, argc, argv) |
           QTest::qExec(&applicationEntry, argc, argv) | QTest::qExec(&keepAwake, argc, argv);
}

#include "tst_LinuxAdapters.moc"
