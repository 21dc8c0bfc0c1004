/*
 * Holds off idle sleep with logind's inhibitor on the system bus, else the session screensaver's,
 * else an activity that holds nothing. Each activity lets its inhibitor go when it is destroyed,
 * so end only destroys it. begin blocks on each bus for at most callTimeoutMs.
 */
#include "InhibitorSleepAssertions.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString applicationName = u"Kestrin"_s;

// logind holds the inhibitor while any copy of its file descriptor is open.
class LogindInhibitor final : public SleepActivity {
public:
    // Holding the descriptor is all this does; once it is destroyed and no other copy is open,
    // logind drops the inhibitor.
    explicit LogindInhibitor(QDBusUnixFileDescriptor fd)
        : m_fd(std::move(fd)) {}

private:
    QDBusUnixFileDescriptor m_fd;
};

// The screensaver holds its inhibitor until told the cookie again, or until this connection closes.
class ScreenSaverInhibitor final : public SleepActivity {
public:
    ScreenSaverInhibitor(QDBusConnection bus, uint cookie)
        : m_bus(std::move(bus))
        , m_cookie(cookie) {}
    // Sent without waiting, so destruction does not block; any error reply is ignored.
    ~ScreenSaverInhibitor() override {
        QDBusMessage release = QDBusMessage::createMethodCall(
            u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
            u"org.freedesktop.ScreenSaver"_s, u"UnInhibit"_s);
        release << m_cookie;
        m_bus.send(release);
    }

private:
    QDBusConnection m_bus;
    uint m_cookie;
};

} // namespace

InhibitorSleepAssertions::InhibitorSleepAssertions(QDBusConnection systemBus, QDBusConnection sessionBus)
    : m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus)) {}

std::unique_ptr<SleepActivity> InhibitorSleepAssertions::begin(const QString& reason) {
    if (m_systemBus.isConnected()) {
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                           u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
        // What: idle alone; mode: block, so idle actions wait until the inhibitor goes rather than
        // merely being delayed.
        inhibit << u"idle"_s << applicationName << reason << u"block"_s;
        const QDBusMessage reply = m_systemBus.call(inhibit, QDBus::Block, callTimeoutMs);
        // An error, a timeout or an invalid descriptor falls through to the screensaver.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
            if (fd.isValid())
                return std::make_unique<LogindInhibitor>(fd);
        }
    }
    if (m_sessionBus.isConnected()) {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s,
                                                              u"/org/freedesktop/ScreenSaver"_s,
                                                              u"org.freedesktop.ScreenSaver"_s, u"Inhibit"_s);
        inhibit << applicationName << reason;
        const QDBusMessage reply = m_sessionBus.call(inhibit, QDBus::Block, callTimeoutMs);
        // The first argument is the cookie that UnInhibit needs later.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return std::make_unique<ScreenSaverInhibitor>(m_sessionBus,
                                                          reply.arguments().constFirst().toUInt());
    }
    // An activity that holds nothing, so the caller never sees an error.
    return std::make_unique<SleepActivity>();
}

// The activity's own destructor decides how the inhibitor goes.
void InhibitorSleepAssertions::end(std::unique_ptr<SleepActivity> activity) {
    activity.reset();
}

} // namespace corvane
