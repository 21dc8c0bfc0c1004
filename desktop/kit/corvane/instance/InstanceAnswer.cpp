/*
 * Writes an answer as one compact JSON line and reads one back, refusing any line Kestrin itself
 * would not have written.
 */
#include "InstanceAnswer.h"

#include <corvane/setup/JsonFields.h>

#include <QJsonDocument>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit statuses a shell tells apart from a signal's.
constexpr int largestExitStatus = 125;

} // namespace

// Keys are written only when set, so a progress line is just {"message": …}.
QByteArray InstanceAnswer::line() const {
    QJsonObject object{{u"message"_s, message}};
    if (exitStatus)
        object.insert(u"exit"_s, *exitStatus);
    if (status)
        object.insert(u"status"_s, status->toJson());
    // Compact output has no line breaks, so the added line feed is the only one and ends the
    // answer.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::expected<InstanceAnswer, QString> InstanceAnswer::read(QByteArrayView line) {
    const std::optional<QJsonObject> object = parseJsonObject(line.toByteArray());
    if (!object)
        return std::unexpected(u"Its answer is not one Kestrin writes."_s);
    const QJsonValue statusValue = object->value(u"status"_s);
    std::optional<KestrinStatus> status;
    // An absent or null status means none; a non-object, or one `fromJson` refuses, is taken as a
    // newer format.
    if (!statusValue.isUndefined() && !statusValue.isNull()) {
        status = statusValue.isObject() ? KestrinStatus::fromJson(statusValue.toObject()) : std::nullopt;
        if (!status)
            return std::unexpected(u"Its answer lacks fields this kestrin reads: it may need a newer "
                                   u"kestrin."_s);
    }
    auto answer = JsonFields::decode(*object, [&](JsonFields& fields) {
        return InstanceAnswer{fields.text(u"message"), fields.optionalInteger<int>(u"exit"),
                              std::move(status)};
    });
    // Exit statuses outside 0…125 are refused, e.g. -1 or 126, along with any field `decode`
    // rejects.
    if (!answer ||
        (answer->exitStatus && (*answer->exitStatus < 0 || *answer->exitStatus > largestExitStatus)))
        return std::unexpected(u"Its answer is not one Kestrin writes."_s);
    return *answer;
}

} // namespace corvane
