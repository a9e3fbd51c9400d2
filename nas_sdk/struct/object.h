#pragma once

// The model base of device records, the reply envelope and their read hooks.
#include "nas_sdk/struct/json.h"
#include "nas_sdk/struct/simd_json_reader.h"
#include "nas_sdk/util/nas_error.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QList>
#include <QStringList>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

// One JSON object without its null members, read through tolerant getters that
// fall back to a default instead of failing (getDouble excepted). Copies share
// the map until one of them is changed, so that lists of thousands of records
// are copied, joined and sorted without copying their JSON.
class SdkObject
{
public:
    SdkObject() = default;
    // A map is copied without its null members; any other value gives an empty object.
    explicit SdkObject(Json json);

    QString getString(std::string_view key) const; // "" when missing
    qint64 getInt(std::string_view key) const;     // the integer or its whole text, else -1
    bool getBool(std::string_view key) const;      // a boolean or "true"/"false" in any case, else false
    // 0.0 when missing; throws JsonTypeError for a value that is not a number.
    double getDouble(std::string_view key) const;
    // The stored list or map itself, or an empty one (not stored) for any other value.
    const Json &getList(std::string_view key) const;
    const Json &getMap(std::string_view key) const;
    // The value as stored, null when missing.
    const Json &get(std::string_view key) const;

    // Stores value under key (null included, replacing any earlier value) and returns it.
    const Json &set(std::string_view key, Json value);

    QString toString() const; // the JSON text of the map
    const Json &toJson() const;

    friend bool operator==(const SdkObject &a, const SdkObject &b)
    {
        return a.m_map == b.m_map || jsonDeepEquals(a.toJson(), b.toJson());
    }

private:
    const Json *find(std::string_view key) const;

    // Null until the first member is stored: reads as an empty map.
    std::shared_ptr<const Json> m_map;
};

inline size_t qHash(const SdkObject &object, size_t seed = 0)
{
    return jsonHash(object.toJson(), seed);
}

// Read hooks of the generated record decoders (SdkUserInfo and the system status
// records): the getter rules applied to one key of a JSON object.
bool boolReader(const Json &json, std::string_view key);
QString stringReader(const Json &json, std::string_view key);
// The number itself, or the text parsed as a whole integer, else as a decimal
// real; -1 otherwise.
Json numReader(const Json &json, std::string_view key);
// numReader truncated to an integer (-1 for a real beyond the 64-bit range).
qint64 intReader(const Json &json, std::string_view key);

// The untemplated halves of the envelope's decoding: a body as JSON (a body
// that is not JSON becomes a JSON text of its bytes, an empty one null), and
// the log line of a reply that could not be read.
Json replyBodyToJson(QByteArrayView body);
void logReplyDecodingFailure(const char *what);

// replyBodyToJson given to use, except that where simdjson read the envelope,
// its "data" comes as simdjson's reading (see readJsonHolding), for a reader
// that takes its records straight from it.
void readReplyBody(QByteArrayView body, const HeldJsonUse &use);

// A reader of a reply's data that also takes simdjson's reading of it.
template <class Converter, class T>
concept SimdDataReader = std::is_invocable_r_v<T, Converter &, const SimdValue &>;

// Text form of a payload, for the envelope's toString.
template <class T>
QString payloadTextForm(const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, Json>)
        return jsonTextForm(value);
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (requires { value.toString(); })
        return value.toString();
    else {
        QStringList parts;
        for (const auto &element : value)
            parts.append(payloadTextForm(element));
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
}

template <class T>
bool payloadEquals(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, Json>)
        return jsonDeepEquals(a, b);
    else
        return a == b;
}

// The reply envelope of every device and portal call.
//
// Decoding a reply body (what the HTTP layer does):
//   auto reply = SdkResponse<SdkUserInfoModel>::decode(body, SdkUserInfoModel::fromJson);
// decode never throws: a body that is not JSON is read as a text reply (status
// false, msg "", the converter given the text); a JSON object without a
// boolean "status" or a text "msg", or a converter that throws, gives status
// false, msg "" and the converter's reading of an empty object (T{} if even
// that fails), and the cause is logged.
template <class T>
class SdkResponse
{
public:
    static_assert(std::is_default_constructible_v<T>, "a failed reply needs an empty payload");

    SdkResponse(bool status, QString msg, T data)
        : m_status(status), m_msg(std::move(msg)), m_data(std::move(data))
    {
    }

    // The strict reading: a map must carry a boolean "status" and a text "msg"
    // (JsonTypeError otherwise); any other value is a failed reply whose
    // payload is the converter's reading of the whole value. Converter errors
    // propagate.
    template <class Converter>
    static SdkResponse fromJson(Json json, Converter &&fromJsonT)
    {
        return fromEnvelope(std::move(json), nullptr, fromJsonT);
    }

    // fromJson that reports every failure as a failed reply.
    template <class Converter>
    static SdkResponse tryFromJson(Json json, Converter &&fromJsonT) noexcept
    {
        return tryFromEnvelope(std::move(json), nullptr, fromJsonT);
    }

    // Decodes a reply body; see the class comment.
    template <class Converter>
    static SdkResponse decode(QByteArrayView body, Converter &&fromJsonT) noexcept
    {
        std::optional<SdkResponse> response;
        readReplyBody(body, [&response, &fromJsonT](Json json, const SimdValue *data) {
            response.emplace(tryFromEnvelope(std::move(json), data, fromJsonT));
        });
        return std::move(*response);
    }

    // A reply whose payload is the text form of its "data" ("null" when missing).
    static SdkResponse dummy(Json json)
        requires std::same_as<T, QString>
    {
        return fromJson(std::move(json), [](const Json &value) { return jsonTextForm(value); });
    }

    bool status() const { return m_status; }
    const QString &msg() const { return m_msg; }
    const T &data() const { return m_data; }
    NasError err() const { return NasError::from(m_msg); }

    QString toString() const
    {
        return QStringLiteral("SdkResponse<%1>(status: %2, msg: %3, data: %4)")
            .arg(payloadTypeName(), payloadTextForm(m_status), m_msg, payloadTextForm(m_data));
    }

    friend bool operator==(const SdkResponse &a, const SdkResponse &b)
    {
        return a.m_status == b.m_status && a.m_msg == b.m_msg && payloadEquals(a.m_data, b.m_data);
    }

    friend size_t qHash(const SdkResponse &response, size_t seed = 0)
    {
        return qHashMulti(seed, payloadTypeName(), response.m_status, response.m_msg, payloadHash(response.m_data));
    }

private:
    // fromJson, where heldData, when given, is the value of "data" as simdjson
    // read it (the tree holds a null in its place).
    template <class Converter>
    static SdkResponse fromEnvelope(Json json, const SimdValue *heldData, Converter &fromJsonT)
    {
        if (!json.is_object())
            return SdkResponse(false, QString(), fromJsonT(std::move(json)));
        const auto status = json.find("status");
        if (status == json.end() || !status->is_boolean())
            throw JsonTypeError("reply \"status\" is not a boolean");
        const auto msg = json.find("msg");
        if (msg == json.end() || !msg->is_string())
            throw JsonTypeError("reply \"msg\" is not a text");
        const auto data = json.find("data");
        return SdkResponse(status->template get<bool>(), msg->template get<QString>(),
                           payload(data == json.end() ? Json() : std::move(*data), heldData, fromJsonT));
    }

    template <class Converter>
    static T payload(Json data, const SimdValue *heldData, Converter &fromJsonT)
    {
        if (!heldData)
            return fromJsonT(std::move(data));
        if constexpr (SimdDataReader<Converter, T>)
            return fromJsonT(*heldData);
        else
            return fromJsonT(simdToJson(*heldData));
    }

    template <class Converter>
    static SdkResponse tryFromEnvelope(Json json, const SimdValue *heldData, Converter &fromJsonT) noexcept
    {
        try {
            return fromEnvelope(std::move(json), heldData, fromJsonT);
        } catch (const std::exception &error) {
            logReplyDecodingFailure(error.what());
        } catch (...) {
            logReplyDecodingFailure("unknown error");
        }
        try {
            return SdkResponse(false, QString(), fromJsonT(Json::object()));
        } catch (...) {
            return SdkResponse(false, QString(), T{});
        }
    }

    static QString payloadTypeName()
    {
        // "... [with T = Name; ...]" in GCC and Clang alike.
        const std::string_view signature = __PRETTY_FUNCTION__;
        const auto start = signature.find("T = ") + 4;
        const auto end = signature.find_first_of(";]", start);
        return QString::fromLatin1(signature.substr(start, end - start));
    }

    static size_t payloadHash(const T &data)
    {
        if constexpr (std::is_same_v<T, Json>)
            return jsonHash(data);
        else
            return qHash(data);
    }

    bool m_status;
    QString m_msg;
    T m_data;
};

// One cloud-drive path sent to the device.
struct PathInfoL
{
    QString fsId;
    qint64 isDir = 0;
    QString path;
    QString fileName;
    qint64 fileSize = 0;

    Json toJson() const;
    QString toString() const;
};
