#pragma once

#include <corvane/instance/KestrinStatus.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <expected>
#include <optional>

namespace corvane {

// One line of what the running Kestrin answers a request: a JSON object with the words to show and,
// on the last line only, the command's exit status and (for status and code) the readout's fields.
// The lines before the last say what is under way while a command waits for the server.
struct InstanceAnswer {
    QString message;
    std::optional<int> exitStatus; // none on a line that only says what is under way
    std::optional<KestrinStatus> status;

    // The longest line a caller reads: an answer is a few hundred bytes.
    static constexpr qsizetype maxLength = 64 * 1024;

    bool isLast() const { return exitStatus.has_value(); }

    static InstanceAnswer progress(QString message) {
        return {std::move(message), std::nullopt, std::nullopt};
    }
    static InstanceAnswer done(int exitStatus, QString message, std::optional<KestrinStatus> status = {}) {
        return {std::move(message), exitStatus, std::move(status)};
    }

    // The line sent, line feed included.
    QByteArray line() const;
    // One line as received, without its line feed; why it cannot be read otherwise.
    static std::expected<InstanceAnswer, QString> read(QByteArrayView line);

    bool operator==(const InstanceAnswer&) const = default;
};

} // namespace corvane
