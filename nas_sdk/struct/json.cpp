/*
 * Parses, compares, hashes and prints the JSON of replies, and reads numbers out of text. Parsing
 * tries the simdjson reader first and hands what it refuses to nlohmann's parser, after a scan for
 * nesting depth; failures come back as nullopt or false. Equality and hash form a pair: values
 * that jsonDeepEquals calls equal must hash alike in jsonHash, so the two have to change together.
 */
#include "nas_sdk/struct/json.h"

#include "nas_sdk/struct/simd_json_reader.h"

#include <QHashFunctions>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Replies are a few levels deep; a deeper one is hostile and would only
// exhaust the stack of the recursive copy and dump.
constexpr int maxJsonDepth = 256;

// Whether a value or key of the text starts inside more than maxJsonDepth open
// maps and lists. Scanned before parsing, as a check inside the parser would
// cost more than the parse itself; brackets within strings do not count.
bool nestsTooDeep(QByteArrayView text)
{
    int open = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case ',':
        case ':':
            break;
        case ']':
        case '}':
            --open;
            break;
        default:
            // Tested before the bracket is counted: the 257th nested list starts with open at 256
            // and passes, while a value starting inside it is refused. Closers are not matched by
            // kind, as the parser refuses unbalanced text.
            if (open > maxJsonDepth)
                return true;
            if (c == '[' || c == '{')
                ++open;
            else if (c == '"')
                inString = true;
        }
    }
    return false;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

size_t hashCombine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

QString jsonTextForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return jsonDump(value);
}

QString jsonDump(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool jsonDeepEquals(const Json &a, const Json &b)
{
    // One structured side is enough to go this way; a list against a number then gives false.
    // Passing jsonDeepEquals down keeps nested maps order-free too, which == on ordered_json would
    // not.
    if (a.is_structured() || b.is_structured())
        return jsonContainersEqual(a, b, jsonDeepEquals);
    return a == b;
}

size_t jsonHash(const Json &value, size_t seed)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // Order-free: maps equal in any member order hash alike.
        size_t sum = 0;
        // Addition is commutative, so member order drops out; key and value are mixed first, which
        // ties each value to its key.
        for (const auto &[key, member] : value.items())
            sum += hashCombine(qHash(QByteArrayView(key.data(), qsizetype(key.size()))), jsonHash(member));
        return hashCombine(seed, hashCombine(sum, 1));
    }
    case Json::value_t::array: {
        size_t h = hashCombine(seed, 2);
        for (const Json &element : value)
            h = hashCombine(h, jsonHash(element));
        return h;
    }
    case Json::value_t::string: {
        const auto &text = value.get_ref<const std::string &>();
        return qHash(QByteArrayView(text.data(), qsizetype(text.size())), seed);
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        // 1 == 1.0 in JSON equality, so every number hashes as a real.
        const double number = value.get<double>();
        // -0.0 equals 0.0 but has other bits, so both hash as 0.0.
        return qHash(number == 0.0 ? 0.0 : number, seed);
    }
    case Json::value_t::boolean:
        return qHash(value.get<bool>(), seed);
    default:
        return hashCombine(seed, 3);
    }
}

std::optional<qint64> parseWholeInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    // A bare "0x" stays decimal here and fails at the x.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;

    // The negative range reaches one further, so "-9223372036854775808" is accepted and its
    // positive form is not.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (QChar c : text) {
        const int digit = digitValue(c, base);
        // Checked before multiplying, so magnitude never wraps. With magnitude 922337203685477580
        // in decimal and the positive limit, digit 7 passes, as (limit - 7) / 10 equals it; for
        // digit 8 the quotient is one less and the text is refused.
        if (digit < 0 || magnitude > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // 2^63 does not fit a qint64 to be negated, so the minimum is returned directly.
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<double> parseDecimalReal(QStringView text)
{
    std::string ascii = text.trimmed().toString().toStdString();
    // from_chars takes no leading plus, so one is dropped; a second is refused below.
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    if (ascii.empty() || ascii.front() == '+' || isAsciiSpace(ascii.front()))
        return std::nullopt;
    double value = 0;
    const char *end = ascii.data() + ascii.size();
    const auto [ptr, error] = std::from_chars(ascii.data(), end, value, std::chars_format::general);
    // A ptr short of the end means trailing text, as in "12kb"; the finite check refuses "inf" and
    // "nan", which from_chars reads.
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isJsonText(QByteArrayView bytes)
{
    if (simdAcceptsJson(bytes, maxJsonDepth))
        return true;
    return !nestsTooDeep(bytes) && Json::accept(bytes.begin(), bytes.end());
}

namespace {

// What the fast reader refused, the library decides on: it reads integers
// beyond 64 bits as reals, and refuses everything else simdjson refused.
std::optional<Json> libraryParseJson(QByteArrayView bytes)
{
    // nlohmann's parser has no depth limit of its own, so the scan must come first.
    if (nestsTooDeep(bytes))
        return std::nullopt;
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<Json> parseJson(QByteArrayView bytes)
{
    if (std::optional<Json> json = simdParseJson(bytes, maxJsonDepth))
        return json;
    return libraryParseJson(bytes);
}

bool readJsonHolding(QByteArrayView bytes, std::string_view heldKey, const HeldJsonUse &use)
{
    if (simdReadHolding(bytes, maxJsonDepth, heldKey, use))
        return true;
    std::optional<Json> json = libraryParseJson(bytes);
    if (!json)
        return false;
    // Here the held member stays inside the tree, so use gets no separate value and has to look it
    // up there.
    use(std::move(*json), nullptr);
    return true;
}
