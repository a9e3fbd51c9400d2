#pragma once
// The values a method channel carries, and the engine's standard binary
// encoding of them: null, booleans, 32/64-bit integers, doubles, strings,
// byte arrays, lists and maps.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class EncodableValue;
// Orders map keys by kind, then by value.
struct EncodableLess
{
    bool operator()(const EncodableValue &a, const EncodableValue &b) const;
};
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue, EncodableLess>;

class EncodableValue
    : public std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                          EncodableList, EncodableMap>
{
public:
    using variant::variant;
    EncodableValue(const char *text) : variant(std::string(text)) {}
    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
};

// A decoded method call: its name and its arguments.
struct MethodCall
{
    std::string method;
    EncodableValue arguments;
};

class StandardMethodCodec
{
public:
    static std::vector<uint8_t> encodeValue(const EncodableValue &value);
    // Nothing when the bytes are not one complete value.
    static std::optional<EncodableValue> decodeValue(const std::vector<uint8_t> &bytes);

    static std::vector<uint8_t> encodeMethodCall(const MethodCall &call);
    static std::optional<MethodCall> decodeMethodCall(const std::vector<uint8_t> &bytes);
    static std::vector<uint8_t> encodeSuccessEnvelope(const EncodableValue &result);
    static std::vector<uint8_t> encodeErrorEnvelope(const std::string &code, const std::string &message,
                                                    const EncodableValue &details);
};

} // namespace engine
