#include "nas_sdk/struct/simd_json_reader.h"

#include <simdjson.h>

#include <algorithm>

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
        for (const simdjson::dom::key_value_pair member : members) {
            Json item = simdElementToJson(member.value);
            // A repeated key keeps its first place and takes the last value, as in the library's parser.
            const auto slot = stored.find(member.key);
            if (slot == stored.end())
                stored.emplace_back(std::string(member.key), std::move(item));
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

std::optional<Json> simdParseJson(QByteArrayView bytes, size_t maxDepth)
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
            return std::nullopt;
    }
    const simdjson::simdjson_result<element> root = parser.parse(bytes.data(), size);
    if (root.error() != simdjson::SUCCESS)
        return std::nullopt;
    return simdElementToJson(root.value_unsafe());
}
