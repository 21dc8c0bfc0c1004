#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <variant>

namespace corvane {

// What one `kestrin` asks of the Kestrin already running for the same user and port, on one line:
// "kestrin/1 " and the command's words ("status", "code --new", "network home"). A Kestrin that knows
// no such words answers that it needs a newer Kestrin; the bare "show" of earlier Kestrins still shows.
struct InstanceRequest {
    enum class Command { show, status, code, newCode, start, stop, quit, networkHome, networkLocal };

    Command command = Command::show;

    // The longest line a caller may send, its line feed included; a longer one is dropped whole.
    static constexpr qsizetype maxLength = 256;

    // The line a caller sends, line feed included.
    QByteArray line() const;
    // The command's words, as typed after `kestrin`.
    QString words() const;
    // Commands that change what the server does, whose answer waits for the change.
    bool waitsForTheServer() const;

    // The request in the words of a command line (`status`, `code --new`, `network home`); nothing
    // when they name no command, an error in the user's words when they name one wrongly.
    static std::expected<std::optional<InstanceRequest>, QString> fromArguments(const QStringList& words);
    // One line as a caller sent it, without its line feed; why it is no request otherwise.
    static std::expected<InstanceRequest, QString> read(QByteArrayView line);

    bool operator==(const InstanceRequest&) const = default;
};

// Collects what a caller sends until its line feed, never holding more than one request's length.
class InstanceRequestReader {
public:
    struct Waiting {
        bool operator==(const Waiting&) const = default;
    };
    // More than a request's length came without a line feed: none of it is a request.
    struct TooLong {
        bool operator==(const TooLong&) const = default;
    };
    using Result = std::variant<Waiting, TooLong, std::expected<InstanceRequest, QString>>;

    // Takes the next bytes; once a line (or too much) has come, the result stays what it was.
    Result append(QByteArrayView bytes);

private:
    QByteArray m_line;
    std::optional<Result> m_done;
};

} // namespace corvane
