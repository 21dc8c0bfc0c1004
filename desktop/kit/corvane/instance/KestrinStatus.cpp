/*
 * Converts the running Kestrin's readout to and from the JSON object carried in an answer's status
 * field, and maps its state to a command's exit status. `toJson` writes every field, with absent
 * optionals as null. `fromJson` reads them back through JsonFields and refuses an unknown state or
 * network word. `codeJson` is a smaller object holding only the state, the code and its seconds
 * left.
 */
#include "KestrinStatus.h"

#include <corvane/setup/JsonFields.h>

#include <QJsonArray>

#include <array>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// The states `stateFromRaw` tries; a state left out here could be written but never read back.
constexpr std::array allStates{KestrinStatus::State::on, KestrinStatus::State::off,
                               KestrinStatus::State::starting, KestrinStatus::State::problem};

template <typename T>
QJsonValue orNull(const std::optional<T>& value) {
    // An absent value is written as JSON null, not left out, so every key is always present.
    return value ? QJsonValue(*value) : QJsonValue();
}

// An exact, case-sensitive match on the word `toRaw` writes; an unknown word gives nothing.
std::optional<KestrinStatus::State> stateFromRaw(const QString& raw) {
    for (const KestrinStatus::State state : allStates)
        if (KestrinStatus::toRaw(state) == raw)
            return state;
    return std::nullopt;
}

} // namespace

QString KestrinStatus::toRaw(State state) {
    switch (state) {
    case State::on:
        return u"on"_s;
    case State::off:
        return u"off"_s;
    case State::starting:
        return u"starting"_s;
    case State::problem:
        return u"problem"_s;
    }
    return {};
}

// 0 when on, 3 when off or starting, 4 on a problem: all within the 0…125 that
// `InstanceAnswer::read` accepts.
int KestrinStatus::exitStatus() const {
    switch (state) {
    case State::on:
        return 0;
    case State::off:
    case State::starting:
        return 3;
    case State::problem:
        return 4;
    }
    // Reached only by a value outside the four states, which is then treated as a problem.
    return 4;
}

QJsonObject KestrinStatus::toJson() const {
    return {
        {u"state"_s, toRaw(state)},
        {u"headline"_s, headline},
        {u"sentence"_s, orNull(sentence)},
        {u"port"_s, port},
        {u"process"_s, orNull(process)},
        {u"network"_s, homeNetwork ? u"home"_s : u"local"_s},
        {u"networkChanging"_s, networkChanging},
        {u"answersHomeNetwork"_s, orNull(answersHomeNetwork)},
        {u"reach"_s, orNull(reach)},
        {u"address"_s, orNull(address)},
        {u"alternates"_s, QJsonArray::fromStringList(alternates)},
        {u"voiceState"_s, orNull(voiceState)},
        {u"voice"_s, orNull(voice)},
        {u"code"_s, orNull(code)},
        {u"secondsLeft"_s, orNull(secondsLeft)},
    };
}

QJsonObject KestrinStatus::codeJson() const {
    return {{u"state"_s, toRaw(state)}, {u"code"_s, orNull(code)}, {u"secondsLeft"_s, orNull(secondsLeft)}};
}

std::optional<KestrinStatus> KestrinStatus::fromJson(const QJsonObject& object) {
    // State and network are kept outside the struct, which has no field for "unknown"; they are
    // checked after decoding.
    std::optional<State> state;
    std::optional<bool> homeNetwork;
    auto status = JsonFields::decode(object, [&](JsonFields& fields) {
        state = stateFromRaw(fields.text(u"state"));
        const QString network = fields.text(u"network");
        // Any other word leaves `homeNetwork` empty, and the check below then refuses the object.
        if (network == u"home"_s || network == u"local"_s)
            homeNetwork = network == u"home"_s;
        return KestrinStatus{.headline = fields.text(u"headline"),
                             .sentence = fields.optionalText(u"sentence"),
                             .port = fields.integer<int>(u"port"),
                             .process = fields.optionalInteger<qint64>(u"process"),
                             .networkChanging = fields.boolean(u"networkChanging"),
                             .answersHomeNetwork = fields.optionalBoolean(u"answersHomeNetwork"),
                             .reach = fields.optionalText(u"reach"),
                             .address = fields.optionalText(u"address"),
                             .alternates = fields.textList(u"alternates"),
                             .voiceState = fields.optionalText(u"voiceState"),
                             .voice = fields.optionalText(u"voice"),
                             .code = fields.optionalText(u"code"),
                             .secondsLeft = fields.optionalInteger<qint64>(u"secondsLeft")};
    });
    // For example, "state": "paused" can decode yet leaves `state` empty, so the readout is
    // refused, and `InstanceAnswer::read` then asks for a newer kestrin.
    if (!status || !state || !homeNetwork)
        return std::nullopt;
    status->state = *state;
    status->homeNetwork = *homeNetwork;
    return status;
}

} // namespace corvane
