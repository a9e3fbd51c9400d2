#pragma once

// JSON of the device and the portal. ordered_json keeps the member order of a
// reply and tells integers from reals; both matter to the models.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

using Json = nlohmann::ordered_json;

// A value of an unexpected kind where the reader cannot fall back to a default
// (SdkObject::getDouble, a missing "status" in a reply). Decoding wrappers turn
// it into a failed reply; nothing lets it escape into Qt's event loop.
class JsonTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The value's text form: a text unchanged, numbers in decimal (reals keep a
// fractional digit: 12.0), booleans "true"/"false", null "null", lists and maps
// as compact JSON.
QString jsonTextForm(const Json &value);

// Compact JSON text; invalid UTF-8 in stored texts is replaced, never thrown.
QString jsonDump(const Json &value);

// Deep equality where maps compare by keys and values, whatever their order,
// and 1 equals 1.0; jsonHash agrees with it.
bool jsonDeepEquals(const Json &a, const Json &b);

// Two maps with the same keys, whatever their order, or two lists of the same
// length, whose members pair up under `membersEqual`; false for anything else.
template <class MembersEqual>
bool jsonContainersEqual(const Json &a, const Json &b, MembersEqual membersEqual)
{
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size())
            return false;
        for (const auto &[key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !membersEqual(value, *other))
                return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!membersEqual(a[i], b[i]))
                return false;
        }
        return true;
    }
    return false;
}
size_t jsonHash(const Json &value, size_t seed = 0);

// The whole text as a 64-bit integer: optional sign, decimal digits or 0x and
// hexadecimal digits, surrounding white space ignored; nullopt otherwise.
std::optional<qint64> parseWholeInteger(QStringView text);

// The whole text as a finite decimal real (exponent allowed); nullopt otherwise.
std::optional<double> parseDecimalReal(QStringView text);

// Parses a reply body; nullopt for anything that is not one well-formed JSON
// value (including invalid UTF-8, numbers beyond the range of a real and nesting
// deeper than any reply needs).
std::optional<Json> parseJson(QByteArrayView bytes);

// parseJson(bytes).has_value(), without making the tree.
bool isJsonText(QByteArrayView bytes);

// One value of simdjson's reading of a text (simd_json_reader.h).
class SimdValue;

// What the reader of a reply is given: the tree of the text and, where
// simdjson read a map with a member under the held key, that member's value
// as simdjson read it, a null keeping its place in the tree (a repeated key
// keeps its first place and takes the last value, as in the tree).
using HeldJsonUse = std::function<void(Json tree, const SimdValue *held)>;

// parseJson for a reply, whose payload a reader may take without making its
// tree; false, without calling use, for any text parseJson refuses.
bool readJsonHolding(QByteArrayView bytes, std::string_view heldKey, const HeldJsonUse &use);

// QString <-> JSON text, so that models write `Json{{"key", text}}` and read
// `value.get<QString>()`.
namespace nlohmann {
template <>
struct adl_serializer<QString>
{
    template <class BasicJson>
    static void to_json(BasicJson &json, const QString &text)
    {
        json = text.toStdString();
    }
    template <class BasicJson>
    static void from_json(const BasicJson &json, QString &text)
    {
        text = QString::fromStdString(json.template get_ref<const typename BasicJson::string_t &>());
    }
};
} // namespace nlohmann
