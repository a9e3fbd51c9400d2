/*
 * Turns values and method calls into a compact tagged byte format and back. A value starts with a
 * type byte, then a size where the type needs one, then its content; lists and maps write their
 * members through the same function. Writer and Reader mirror each other, so a change of tags,
 * sizes or padding in one has to be made in the other. Positions, and with them the padding, count
 * from the start of the whole message. Decoding stops at the first error and also rejects leftover
 * bytes, so a message is taken whole or not at all.
 */
#include "farlink/plugin/encodable_value.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

// These numbers are the first byte of an encoded value, so they are part of the format; the reader
// refuses numbers not listed.
enum Type : uint8_t {
    Null = 0, True = 1, False = 2, Int32 = 3, Int64 = 4, Float64 = 6, String = 7, Uint8List = 8, List = 12, Map = 13,
};

class Writer
{
public:
    std::vector<uint8_t> bytes;

    void byte(uint8_t b) { bytes.push_back(b); }
    template<typename T> void raw(T value)
    {
        // The bytes go out in the machine's own order, and Reader::raw() copies them back the same
        // way, so both ends need the same byte order.
        const auto *p = reinterpret_cast<const uint8_t *>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
    void size(size_t n)
    {
        // A size of 253 takes one byte; 300 takes three, 254 and then 0x012C as two bytes; 70000
        // takes five, beginning with 255. The values 254 and 255 are markers and so cannot be
        // sizes in the short form.
        if (n < 254) {
            byte(static_cast<uint8_t>(n));
        } else if (n <= 0xFFFF) {
            byte(254);
            raw(static_cast<uint16_t>(n));
        } else {
            byte(255);
            raw(static_cast<uint32_t>(n));
        }
    }
    void align(size_t to)
    {
        while (bytes.size() % to != 0)
            byte(0);
    }
    void value(const EncodableValue &v)
    {
        if (std::holds_alternative<std::monostate>(v)) {
            byte(Null);
        } else if (const bool *b = std::get_if<bool>(&v)) {
            byte(*b ? True : False);
        } else if (const int32_t *i = std::get_if<int32_t>(&v)) {
            byte(Int32);
            raw(*i);
        } else if (const int64_t *l = std::get_if<int64_t>(&v)) {
            byte(Int64);
            raw(*l);
        } else if (const double *d = std::get_if<double>(&v)) {
            byte(Float64);
            // The tag goes first and the padding after it: a double alone has its tag at offset 0,
            // then seven zeros and the number at offset 8.
            align(8);
            raw(*d);
        } else if (const std::string *s = std::get_if<std::string>(&v)) {
            byte(String);
            size(s->size());
            bytes.insert(bytes.end(), s->begin(), s->end());
        } else if (const auto *u = std::get_if<std::vector<uint8_t>>(&v)) {
            byte(Uint8List);
            size(u->size());
            bytes.insert(bytes.end(), u->begin(), u->end());
        } else if (const auto *list = std::get_if<EncodableList>(&v)) {
            byte(List);
            size(list->size());
            for (const EncodableValue &item : *list)
                value(item);
        } else if (const auto *map = std::get_if<EncodableMap>(&v)) {
            byte(Map);
            size(map->size());
            for (const auto &[key, item] : *map) {
                value(key);
                value(item);
            }
        }
    }
};

class Reader
{
public:
    explicit Reader(const std::vector<uint8_t> &bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_at == m_bytes.size(); }
    bool byte(uint8_t &b)
    {
        if (m_at >= m_bytes.size())
            return false;
        b = m_bytes[m_at++];
        return true;
    }
    template<typename T> bool raw(T &value)
    {
        if (m_bytes.size() - m_at < sizeof value)
            return false;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool size(size_t &n)
    {
        uint8_t first;
        if (!byte(first))
            return false;
        if (first < 254) {
            n = first;
            return true;
        }
        if (first == 254) {
            uint16_t v;
            if (!raw(v))
                return false;
            n = v;
            return true;
        }
        uint32_t v;
        if (!raw(v))
            return false;
        n = v;
        return true;
    }
    bool bytesInto(size_t n, std::string &out)
    {
        // Subtracting keeps the test free of overflow, which m_at + n could meet where size_t has
        // 32 bits.
        if (m_bytes.size() - m_at < n)
            return false;
        out.assign(reinterpret_cast<const char *>(m_bytes.data() + m_at), n);
        m_at += n;
        return true;
    }
    // Nesting is bounded so a hostile message cannot exhaust the stack.
    bool value(EncodableValue &out, int depth = 0)
    {
        // The outermost value has depth 0, so 65 levels decode and the next one fails.
        if (depth > 64)
            return false;
        uint8_t type;
        if (!byte(type))
            return false;
        switch (type) {
        case Null: out = std::monostate{}; return true;
        case True: out = true; return true;
        case False: out = false; return true;
        case Int32: { int32_t v; if (!raw(v)) return false; out = v; return true; }
        case Int64: { int64_t v; if (!raw(v)) return false; out = v; return true; }
        case Float64: {
            // Steps over the writer's padding without looking at its content. m_at can end one
            // past the data here, but then the decode fails as a whole and nothing more is read.
            while (m_at % 8 != 0)
                if (++m_at > m_bytes.size())
                    return false;
            double v;
            if (!raw(v))
                return false;
            out = v;
            return true;
        }
        case String: {
            size_t n;
            std::string s;
            if (!size(n) || !bytesInto(n, s))
                return false;
            out = std::move(s);
            return true;
        }
        case Uint8List: {
            size_t n;
            std::string s;
            if (!size(n) || !bytesInto(n, s))
                return false;
            out = std::vector<uint8_t>(s.begin(), s.end());
            return true;
        }
        case List: {
            size_t n;
            // An item takes at least one byte, so a count above the bytes left cannot be true;
            // testing it before the list is sized keeps a short message from asking for billions
            // of items.
            if (!size(n) || n > m_bytes.size() - m_at)
                return false;
            EncodableList list(n);
            for (EncodableValue &item : list)
                if (!value(item, depth + 1))
                    return false;
            out = std::move(list);
            return true;
        }
        case Map: {
            size_t n;
            if (!size(n) || n > m_bytes.size() - m_at)
                return false;
            EncodableMap map;
            for (size_t i = 0; i < n; ++i) {
                EncodableValue key;
                EncodableValue item;
                if (!value(key, depth + 1) || !value(item, depth + 1))
                    return false;
                // A key that occurs twice keeps the later item, so the map can end up with fewer
                // than n entries.
                map[std::move(key)] = std::move(item);
            }
            out = std::move(map);
            return true;
        }
        default: return false;
        }
    }

private:
    const std::vector<uint8_t> &m_bytes;
    size_t m_at = 0;
};

} // namespace

bool EncodableLess::operator()(const EncodableValue &a, const EncodableValue &b) const
{
    // Values of different types never compare equal, so int32 5 and int64 5 are two separate map
    // keys.
    if (a.index() != b.index())
        return a.index() < b.index();
    if (const auto *list = std::get_if<EncodableList>(&a)) {
        const auto &other = std::get<EncodableList>(b);
        return std::lexicographical_compare(list->begin(), list->end(), other.begin(), other.end(), *this);
    }
    if (const auto *map = std::get_if<EncodableMap>(&a)) {
        const auto &other = std::get<EncodableMap>(b);
        return std::lexicographical_compare(map->begin(), map->end(), other.begin(), other.end(),
                                            [this](const auto &x, const auto &y) {
                                                // Only less-than exists, so equal keys are
                                                // recognised by testing both ways; only then do the
                                                // items decide.
                                                if ((*this)(x.first, y.first))
                                                    return true;
                                                if ((*this)(y.first, x.first))
                                                    return false;
                                                return (*this)(x.second, y.second);
                                            });
    }
    return std::visit(
        [&b](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            // Lists and maps have returned above, but visit() compiles this lambda for them too,
            // hence the branch. get<T>(b) cannot throw because both indices are equal.
            if constexpr (std::is_same_v<T, EncodableList> || std::is_same_v<T, EncodableMap>)
                return false;
            else
                return value < std::get<T>(b);
        },
        static_cast<const EncodableValue::variant &>(a));
}

std::vector<uint8_t> StandardMethodCodec::encodeValue(const EncodableValue &value)
{
    Writer writer;
    writer.value(value);
    return writer.bytes;
}

std::optional<EncodableValue> StandardMethodCodec::decodeValue(const std::vector<uint8_t> &bytes)
{
    Reader reader(bytes);
    EncodableValue value;
    if (!reader.value(value) || !reader.atEnd())
        return std::nullopt;
    return value;
}

std::vector<uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall &call)
{
    Writer writer;
    // The name and the arguments follow each other with no count or separator: "go" with null
    // arguments gives 7, 2, 'g', 'o', 0.
    writer.value(EncodableValue(call.method));
    writer.value(call.arguments);
    return writer.bytes;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(const std::vector<uint8_t> &bytes)
{
    Reader reader(bytes);
    EncodableValue name;
    MethodCall call;
    if (!reader.value(name) || !std::holds_alternative<std::string>(name) || !reader.value(call.arguments)
        || !reader.atEnd())
        return std::nullopt;
    call.method = std::get<std::string>(name);
    return call;
}

std::vector<uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue &result)
{
    Writer writer;
    // 0 marks success, where the error envelope begins with 1. This byte counts for the padding: a
    // double result gets its tag at offset 1 and six zeros before offset 8.
    writer.byte(0);
    writer.value(result);
    return writer.bytes;
}

std::vector<uint8_t> StandardMethodCodec::encodeErrorEnvelope(const std::string &code, const std::string &message,
                                                              const EncodableValue &details)
{
    Writer writer;
    writer.byte(1);
    writer.value(EncodableValue(code));
    writer.value(EncodableValue(message));
    writer.value(details);
    return writer.bytes;
}

} // namespace engine
