#include "nas_sdk/struct/simd_json_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Recursion is bounded by the parser's depth limit.
Json simdElementToJson(element value)
{
    switch (value.type()) {
    case element_type::OBJECT: {
        const simdjson::dom::object members = value.get_object().value_unsafe();
        Json map = Json::object();
        Json::object_t &stored = map.get_ref<Json::object_t &>();
        stored.reserve(members.size());
        // One bit per key seen, by its length and ends: a key whose bit is
        // not yet set is new, and goes in without a search of the others.
        uint64_t seen = 0;
        for (const simdjson::dom::key_value_pair member : members) {
            Json item = simdElementToJson(member.value);
            const std::string_view key = member.key;
            const uint64_t bit = key.empty() ? 1 : uint64_t(1) << ((key.size() * 7 + uint8_t(key.front()) * 3
                                                                    + uint8_t(key.back())) % 64);
            const bool maybeSeen = (seen & bit) != 0;
            seen |= bit;
            // A repeated key keeps its first place and takes the last value, as in the library's parser.
            const auto slot = maybeSeen ? stored.find(key) : stored.end();
            if (slot == stored.end())
                stored.emplace_back(std::string(key), std::move(item));
            else
                slot->second = std::move(item);
        }
        return map;
    }
    case element_type::ARRAY: {
        const simdjson::dom::array elements = value.get_array().value_unsafe();
        Json list = Json::array();
        Json::array_t &stored = list.get_ref<Json::array_t &>();
        stored.reserve(elements.size());
        for (const element item : elements)
            stored.push_back(simdElementToJson(item));
        return list;
    }
    case element_type::STRING:
        return Json(std::string(value.get_string().value_unsafe()));
    case element_type::INT64: {
        // The library's parser keeps every integer from 0 up as unsigned.
        const int64_t number = value.get_int64().value_unsafe();
        return number >= 0 ? Json(uint64_t(number)) : Json(number);
    }
    case element_type::UINT64:
        return Json(value.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return Json(value.get_double().value_unsafe());
    case element_type::BOOL:
        return Json(value.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
        break;
    }
    return Json();
}

} // namespace

namespace {

// Runs `use` on the root of the text when simdjson reads it; false when it refuses it.
bool simdRead(QByteArrayView bytes, size_t maxDepth, const std::function<void(element)> &use)
{
    // Fresh buffers cost more than the parse itself (the kernel maps and zeroes
    // every page), so each thread keeps one parser, sized by the largest reply
    // it has read up to reusedCapacity; a larger reply gets buffers of its own.
    constexpr size_t reusedCapacity = 8 << 20;
    thread_local simdjson::dom::parser reused(reusedCapacity);
    simdjson::dom::parser own;
    const size_t size = size_t(bytes.size());
    simdjson::dom::parser &parser = size <= reusedCapacity ? reused : own;
    if (parser.capacity() < size || parser.max_depth() != maxDepth) {
        if (parser.allocate(std::max(size, parser.capacity()), maxDepth) != simdjson::SUCCESS)
            return false;
    }
    const simdjson::simdjson_result<element> root = parser.parse(bytes.data(), size);
    if (root.error() != simdjson::SUCCESS)
        return false;
    use(root.value_unsafe());
    return true;
}

} // namespace

std::optional<Json> simdParseJson(QByteArrayView bytes, size_t maxDepth)
{
    std::optional<Json> json;
    simdRead(bytes, maxDepth, [&json](element root) { json = simdElementToJson(root); });
    return json;
}

bool simdAcceptsJson(QByteArrayView bytes, size_t maxDepth)
{
    return simdRead(bytes, maxDepth, [](element) {});
}
