// One Kestrin per user and port: where the socket lives, a second Kestrin's request and a shell's
// commands, callers that say nothing, say too much or come in crowds, listeners that are silent, hang
// up or answer nonsense, and (when the suite runs as root) another account on either end.

#include <corvane/instance/InstanceClient.h>
#include <corvane/instance/LocalSocketAddress.h>
#include <corvane/instance/SingleInstance.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr uid_t otherAccount = 65534; // nobody

// Sets an environment variable for a scope, putting back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A process of another account at one end of a local socket: it listens at `path`, or it connects to
// `path` and asks to be shown. Ended with the scope.
class OtherAccount {
public:
    enum class Role { listens, asks };

    OtherAccount(Role role, const QString& path) {
        const QByteArray where = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        // The child: only plain calls from here on, then _exit.
        if (::setgid(otherAccount) != 0 || ::setuid(otherAccount) != 0)
            ::_exit(2);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, where.constData(),
                    std::min<size_t>(where.size(), sizeof address.sun_path - 1));
        const auto* generic = reinterpret_cast<const sockaddr*>(&address);
        if (role == Role::listens) {
            if (::bind(socket, generic, sizeof address) != 0 || ::listen(socket, 4) != 0)
                ::_exit(3);
            for (;;) {
                const int caller = ::accept(socket, nullptr, nullptr);
                char buffer[16];
                while (caller >= 0 && ::read(caller, buffer, sizeof buffer) > 0) {
                }
                ::close(caller);
            }
        }
        if (::connect(socket, generic, sizeof address) != 0)
            ::_exit(4);
        (void)!::write(socket, "show\n", 5);
        char buffer[16];
        while (::read(socket, buffer, sizeof buffer) > 0) {
        }
        ::_exit(0);
    }
    ~OtherAccount() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    OtherAccount(const OtherAccount&) = delete;
    OtherAccount& operator=(const OtherAccount&) = delete;

private:
    pid_t m_pid = -1;
};

using namespace std::chrono_literals;

// What `caller` gives, called on another thread so that the listener in this one can answer meanwhile.
template <typename Caller>
auto whileListening(Caller caller) {
    auto called = std::async(std::launch::async, caller);
    while (called.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return called.get();
}

std::expected<InstanceAnswer, InstanceClient::Failure> ask(const QString& path, InstanceRequest request,
                                                           std::chrono::milliseconds within = 5s,
                                                           QStringList* progress = nullptr) {
    return whileListening([&] {
        return InstanceClient::ask(path, request, within, [&](const QString& line) {
            if (progress)
                progress->append(line);
        });
    });
}

// A listener at `path` that is not Kestrin: each caller it accepts is handed to `behave` on a thread of
// its own, until the scope ends.
class FakeListener {
public:
    FakeListener(const QString& path, std::function<void(int caller)> behave)
        : m_behave(std::move(behave)) {
        const auto address = LocalSocketAddress::of(QFile::encodeName(path).toStdString());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!address || ::bind(m_socket, address->get(), address->length) != 0 || ::listen(m_socket, 4) != 0)
            qFatal("the fake listener could not listen");
        m_thread = std::thread([this] {
            for (;;) {
                const int caller = ::accept(m_socket, nullptr, nullptr);
                if (caller < 0 || m_stopping)
                    return;
                m_behave(caller);
                ::close(caller);
            }
        });
    }
    ~FakeListener() {
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
    FakeListener(const FakeListener&) = delete;
    FakeListener& operator=(const FakeListener&) = delete;

private:
    std::function<void(int)> m_behave;
    int m_socket = -1;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

// Reads what a caller sends up to its line feed.
QByteArray requestOf(int caller) {
    QByteArray line;
    char byte = 0;
    while (!line.endsWith('\n') && ::read(caller, &byte, 1) == 1)
        line.append(byte);
    return line;
}

// Writes to a caller that may have gone: a write to it fails rather than ending the test.
void say(int caller, const QByteArray& bytes) {
    (void)!::send(caller, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
}

// A folder every account may write in, as the shared temporary folder is.
std::unique_ptr<QTemporaryDir> sharedFolder() {
    auto folder = std::make_unique<QTemporaryDir>();
    ::chmod(QFile::encodeName(folder->path()).constData(), 01777);
    return folder;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The session's runtime folder when it is private to this user; otherwise a folder of Kestrin's
    // own in the user's cache, made private; never the shared temporary folder.
    void theSocketLivesInAPrivateFolder() {
        QTemporaryDir home;
        const ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(u"cache"_s)));
        QTemporaryDir runtime;
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        {
            const ScopedVariable session("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
            QCOMPARE(QFileInfo(SingleInstance::socketPath(9111)).absolutePath(), runtime.path());
        }
        const QString ownFolder = home.filePath(u"cache/kestrin"_s);
        const auto shared = sharedFolder();
        for (const QByteArray& unusable :
             {QByteArray(), QFile::encodeName(shared->path()), QByteArray("/nowhere")}) {
            const ScopedVariable session("XDG_RUNTIME_DIR", unusable);
            const QString path = SingleInstance::socketPath(9111);
            QCOMPARE(QFileInfo(path).absolutePath(), ownFolder);
            QVERIFY(path.endsWith(u"-9111.socket"_s));
            struct stat facts {};
            QCOMPARE(::stat(QFile::encodeName(ownFolder).constData(), &facts), 0);
            QCOMPARE(facts.st_mode & 0777, 0700u);
        }
    }

    // A second Kestrin's request, and a command, are heard and answered; a request that is not one is
    // answered with why, and one longer than a line is dropped whole.
    void requestsAreHeardAndAnswered() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"kestrin.socket"_s);
        SingleInstance instance;
        QList<InstanceRequest> heard;
        QVERIFY(instance.listen(path, [&](const InstanceRequest& request, InstanceCall& call) {
            heard.append(request);
            if (request.command == InstanceRequest::Command::start) {
                call.say(u"Starting the server…"_s);
                QTimer::singleShot(50, &call, [&call] { call.answer(InstanceAnswer::done(0, u"On."_s)); });
                return;
            }
            call.answer(InstanceAnswer::done(0, u"Shown."_s));
        }));
        QCOMPARE(ask(path, InstanceRequest{}), InstanceAnswer::done(0, u"Shown."_s));
        QStringList progress;
        QCOMPARE(ask(path, InstanceRequest{InstanceRequest::Command::start}, 5s, &progress),
                 InstanceAnswer::done(0, u"On."_s));
        QCOMPARE(progress, QStringList{u"Starting the server…"_s});

        // An earlier Kestrin's second launch says "show" and goes without reading.
        {
            QLocalSocket earlier;
            earlier.connectToServer(path);
            QVERIFY(earlier.waitForConnected(1000));
            earlier.write("show\n");
            QVERIFY(earlier.waitForBytesWritten(1000));
        }
        QTRY_COMPARE(heard.size(), 3);
        QCOMPARE(heard.last(), InstanceRequest{});

        const auto sendAndRead = [&](const QByteArray& bytes) {
            return whileListening([&] {
                const auto address = LocalSocketAddress::of(QFile::encodeName(path).toStdString());
                const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                QByteArray answer;
                if (::connect(caller, address->get(), address->length) == 0) {
                    say(caller, bytes);
                    char buffer[256];
                    ssize_t count = 0;
                    while ((count = ::read(caller, buffer, sizeof buffer)) > 0)
                        answer.append(buffer, count);
                }
                ::close(caller);
                return answer;
            });
        };
        const auto unknown = InstanceAnswer::read(sendAndRead("kestrin/1 dance\n").trimmed());
        QVERIFY(unknown);
        QCOMPARE(unknown->exitStatus, 2);
        QVERIFY(unknown->message.contains(u"needs a newer Kestrin"_s));
        QCOMPARE(sendAndRead(QByteArray(InstanceRequest::maxLength, ' ') + "kestrin/1 quit\n"), QByteArray());
        QCOMPARE(heard.size(), 3);
    }

    // Callers that never speak, or come in a crowd, are let go without holding anything up.
    void callersAreBounded() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"kestrin.socket"_s);
        SingleInstance instance;
        int shown = 0;
        QVERIFY(instance.listen(path, [&](const InstanceRequest&, InstanceCall& call) {
            ++shown;
            call.answer(InstanceAnswer::done(0, u"Shown."_s));
        }));
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < SingleInstance::maxCallers + 4; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(path);
            QVERIFY(silent.back()->waitForConnected(1000));
        }
        // Those past the limit are closed at once; the others once their time is up.
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(silent.begin(), silent.end(),
                                               [](const auto& socket) {
                                                   return socket->state() == QLocalSocket::UnconnectedState;
                                               }) >= 4,
                                 500);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::all_of(
                silent, [](const auto& socket) { return socket->state() == QLocalSocket::UnconnectedState; }),
            SingleInstance::callerTime.count() * 3);
        QVERIFY(ask(path, InstanceRequest{}));
        QCOMPARE(shown, 1);
    }

    // What a caller makes of listeners that are not today's Kestrin.
    void listenersThatDoNotAnswer_data() {
        QTest::addColumn<std::function<void(int)>>("behave");
        QTest::addColumn<InstanceClient::Failure>("failure");
        QTest::newRow("an earlier Kestrin, which reads and goes")
            << std::function<void(int)>([](int caller) { requestOf(caller); })
            << InstanceClient::Failure(InstanceClient::SaidNothing{});
        QTest::newRow("silent") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            std::this_thread::sleep_for(1500ms);
        }) << InstanceClient::Failure(InstanceClient::TooSlow{});
        QTest::newRow("slow between its lines") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            say(caller, InstanceAnswer::progress(u"Starting…"_s).line());
            std::this_thread::sleep_for(1500ms);
        }) << InstanceClient::Failure(InstanceClient::TooSlow{});
        QTest::newRow("hangs up mid-answer") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            say(caller, InstanceAnswer::done(0, u"The server is on."_s).line().left(12));
        }) << InstanceClient::Failure(InstanceClient::HungUp{});
        QTest::newRow("hangs up after saying what is under way") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            say(caller, InstanceAnswer::progress(u"Stopping…"_s).line());
        }) << InstanceClient::Failure(InstanceClient::HungUp{});
        QTest::newRow("answers nonsense") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            say(caller, "OK\n");
        }) << InstanceClient::Failure(InstanceClient::Unreadable{u"Its answer is not one Kestrin writes."_s});
        QTest::newRow("answers without end") << std::function<void(int)>([](int caller) {
            requestOf(caller);
            const QByteArray endless(InstanceAnswer::maxLength / 4, 'x');
            for (int i = 0; i < 8; ++i)
                say(caller, endless);
        })
                                             << InstanceClient::Failure(InstanceClient::Unreadable{
                                                    u"Its answer is far longer than any Kestrin writes."_s});
    }
    void listenersThatDoNotAnswer() {
        QFETCH(std::function<void(int)>, behave);
        QFETCH(InstanceClient::Failure, failure);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"kestrin.socket"_s);
        const FakeListener listener(path, behave);
        QElapsedTimer clock;
        clock.start();
        const auto answer = ask(path, InstanceRequest{InstanceRequest::Command::status}, 1s);
        QVERIFY(!answer);
        QCOMPARE(answer.error(), failure);
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(ask(folder.filePath(u"nobody.socket"_s), InstanceRequest{}).error(),
                 InstanceClient::Failure(InstanceClient::NotRunning{}));
    }

    // A crashed Kestrin's socket answers nobody and is replaced; a Kestrin that ends takes its own away.
    void aSocketLeftBehindIsReplacedAndOursIsTakenAway() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"kestrin.socket"_s);
        { // a socket bound and never unlinked, as a crash leaves it
            const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, QFile::encodeName(path).constData());
            QCOMPARE(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(left);
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ask(path, InstanceRequest{}).error(), InstanceClient::Failure(InstanceClient::NotRunning{}));
        {
            SingleInstance instance;
            QVERIFY(instance.listen(path, [&](const InstanceRequest&, InstanceCall& call) {
                call.answer(InstanceAnswer::done(0, u"Shown."_s));
            }));
            QVERIFY(ask(path, InstanceRequest{}));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    // Another account listening where Kestrin's socket would be is not a running Kestrin: the new one
    // starts. Another account's request to show is not obeyed.
    void anotherAccountIsNeitherTrustedNorObeyed() {
        if (::geteuid() != 0)
            QSKIP("Playing another account takes root; run the suite as root to check this.");
        const auto shared = sharedFolder();
        const QString squatted = shared->filePath(u"kestrin-0-9111.socket"_s);
        {
            const OtherAccount squatter(OtherAccount::Role::listens, squatted);
            QTRY_VERIFY(QFileInfo::exists(squatted));
            QCOMPARE(ask(squatted, InstanceRequest{InstanceRequest::Command::status}).error(),
                     InstanceClient::Failure(InstanceClient::NotRunning{}));
        }

        const QString path = shared->filePath(u"ours.socket"_s);
        SingleInstance instance;
        int shown = 0;
        QVERIFY(instance.listen(path, [&](const InstanceRequest&, InstanceCall& call) {
            ++shown;
            call.answer(InstanceAnswer::done(0, u"Shown."_s));
        }));
        ::chmod(QFile::encodeName(path).constData(), 0777); // so that the other account reaches it at all
        {
            const OtherAccount caller(OtherAccount::Role::asks, path);
            QTest::qWait(500);
        }
        QCOMPARE(shown, 0);
        QVERIFY(ask(path, InstanceRequest{}));
        QCOMPARE(shown, 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
