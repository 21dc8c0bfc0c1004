/*
 * Maps a command to the "kestrin/1 " line a second kestrin sends, and reads that line back. The
 * `commandWords` table serves both directions, so each command has exactly one spelling.
 * `InstanceRequestReader` collects bytes up to the first line feed, holding no more than
 * `maxLength`. After that it keeps its first result.
 */
#include "InstanceRequest.h"

#include <array>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// The trailing space is part of the prefix, so "kestrin/1status" does not match.
constexpr QByteArrayView protocol = "kestrin/1 ";

struct CommandWords {
    InstanceRequest::Command command;
    QStringView words;
};

// Words are compared whole: "code --new" is a single entry, which is why `fromArguments` joins
// with single spaces before looking it up.
constexpr std::array commandWords{
    CommandWords{InstanceRequest::Command::show, u"show"},
    CommandWords{InstanceRequest::Command::status, u"status"},
    CommandWords{InstanceRequest::Command::code, u"code"},
    CommandWords{InstanceRequest::Command::newCode, u"code --new"},
    CommandWords{InstanceRequest::Command::start, u"start"},
    CommandWords{InstanceRequest::Command::stop, u"stop"},
    CommandWords{InstanceRequest::Command::quit, u"quit"},
    CommandWords{InstanceRequest::Command::networkHome, u"network home"},
    CommandWords{InstanceRequest::Command::networkLocal, u"network local"},
};

std::optional<InstanceRequest> fromWords(QStringView words) {
    for (const CommandWords& known : commandWords)
        if (known.words == words)
            return InstanceRequest{known.command};
    return std::nullopt;
}

} // namespace

QByteArray InstanceRequest::line() const {
    return protocol.toByteArray() + words().toUtf8() + '\n';
}

// Each of the nine commands has an entry, so any command value gives its words.
QString InstanceRequest::words() const {
    for (const CommandWords& known : commandWords)
        if (known.command == command)
            return known.words.toString();
    return {};
}

bool InstanceRequest::waitsForTheServer() const {
    switch (command) {
    case Command::newCode:
    case Command::start:
    case Command::stop:
    case Command::quit:
    case Command::networkHome:
    case Command::networkLocal:
        return true;
    case Command::show:
    case Command::status:
    case Command::code:
        return false;
    }
    return false;
}

std::expected<std::optional<InstanceRequest>, QString>
InstanceRequest::fromArguments(const QStringList& words) {
    // No words is no command, not an error, so the caller goes on without one.
    if (words.isEmpty())
        return std::nullopt;
    if (const auto request = fromWords(words.join(u' ')))
        return request;
    // The joined words matched nothing, so the first word chooses the error: "network away" gets
    // the network hint, and "status now" gets "takes no “now”".
    const QString& first = words.first();
    if (first == u"network"_s)
        return std::unexpected(u"Say “kestrin network home” to let your phone reach this computer over "
                               u"your home network, or “kestrin network local” to keep the server to "
                               u"this computer."_s);
    if (fromWords(first))
        return std::unexpected(u"“kestrin %1” takes no “%2”."_s.arg(first, words.mid(1).join(u' ')));
    return std::unexpected(u"There is no command “%1”: try status, code, show, start, stop, quit or "
                           u"network."_s.arg(first));
}

std::expected<InstanceRequest, QString> InstanceRequest::read(QByteArrayView line) {
    // Drops the carriage return a caller ending its lines with CR LF leaves behind.
    if (line.endsWith('\r'))
        line.chop(1);
    // Checked before the prefix, because this older line has none.
    if (line == "show") // what a second Kestrin of the versions before these commands says
        return InstanceRequest{Command::show};
    if (!line.startsWith(protocol)) {
        // A different "kestrin/" version, e.g. "kestrin/2 status", comes from a newer caller.
        if (line.startsWith("kestrin/"))
            return std::unexpected(u"The Kestrin that is running is older than this command: it needs "
                                   u"a newer Kestrin."_s);
        return std::unexpected(u"That is not a request Kestrin knows."_s);
    }
    const QString words = QString::fromUtf8(line.sliced(protocol.size()));
    if (const auto request = fromWords(words))
        return *request;
    return std::unexpected(
        u"The Kestrin that is running does not know “%1”: it needs a newer Kestrin."_s.arg(words.left(40)));
}

InstanceRequestReader::Result InstanceRequestReader::append(QByteArrayView bytes) {
    if (m_done)
        return *m_done;
    // Only the first line feed counts; any bytes after it are dropped.
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView taken = end < 0 ? bytes : bytes.first(end);
    // The line feed counts toward the limit: 255 bytes and a line feed fit in 256, while 256 bytes
    // followed by a line feed make 257 and are too long.
    if (m_line.size() + taken.size() + (end < 0 ? 0 : 1) > InstanceRequest::maxLength) {
        // Frees what was collected; `m_done` then returns TooLong for every later call.
        m_line.clear();
        return *(m_done = TooLong{});
    }
    m_line.append(taken);
    if (end < 0)
        return Waiting{};
    // The result is stored even when it is an error, so later bytes change nothing.
    return *(m_done = InstanceRequest::read(m_line));
}

} // namespace corvane
