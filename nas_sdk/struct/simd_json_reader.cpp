#include "nas_sdk/struct/simd_json_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

Json simdElementToJson(element value);

// The members of a map as the library's parser stores them: a repeated key
// keeps its first place and takes the last value. The value of heldKey, when
// held is given, goes to *held instead, a null keeping its place.
Json simdMapToJson(simdjson::dom::object members, std::string_view heldKey = {},
                   std::optional<element> *held = nullptr)
{
    Json map = Json::object();
    Json::object_t &stored = map.get_ref<Json::object_t &>();
    stored.reserve(members.size());
    // One bit per key seen, by its length and ends: a key whose bit is
    // not yet set is new, and goes in without a search of the others.
    uint64_t seen = 0;
    for (const simdjson::dom::key_value_pair member : members) {
        const std::string_view key = member.key;
        const bool isHeld = held && key == heldKey;
        if (isHeld)
            *held = member.value;
        Json item = isHeld ? Json() : simdElementToJson(member.value);
        const uint64_t bit = key.empty() ? 1 : uint64_t(1) << ((key.size() * 7 + uint8_t(key.front()) * 3
                                                                + uint8_t(key.back())) % 64);
        const bool maybeSeen = (seen & bit) != 0;
        seen |= bit;
        const auto slot = maybeSeen ? stored.find(key) : stored.end();
        // The key is made in its place: one made first and moved in is copied twice.
        if (slot == stored.end())
            stored.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(std::move(item)));
        else
            slot->second = std::move(item);
    }
    return map;
}

// Recursion is bounded by the parser's depth limit.
Json simdElementToJson(element value)
{
    switch (value.type()) {
    case element_type::OBJECT:
        return simdMapToJson(value.get_object().value_unsafe());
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

// Fresh buffers cost more than the parse itself (the kernel maps and zeroes
// every page), so each thread keeps one parser, sized by the largest reply it
// has read up to keptCapacity.
constexpr size_t keptCapacity = 8 << 20;

struct KeptParser
{
    simdjson::dom::parser parser{keptCapacity};
    bool inUse = false; // a reader still holds values of its reading
};

KeptParser &threadParser()
{
    thread_local KeptParser kept;
    return kept;
}

// Runs `use` on the root of the text when simdjson reads it; false when it
// refuses it. A larger reply, or one read while a reader still holds values of
// the kept parser, gets buffers of its own.
template <class Use>
bool simdRead(QByteArrayView bytes, size_t maxDepth, Use &&use)
{
    KeptParser &kept = threadParser();
    simdjson::dom::parser own;
    const size_t size = size_t(bytes.size());
    const bool reuse = size <= keptCapacity && !kept.inUse;
    simdjson::dom::parser &parser = reuse ? kept.parser : own;
    if (parser.capacity() < size || parser.max_depth() != maxDepth) {
        if (parser.allocate(std::max(size, parser.capacity()), maxDepth) != simdjson::SUCCESS)
            return false;
    }
    const simdjson::simdjson_result<element> root = parser.parse(bytes.data(), size);
    if (root.error() != simdjson::SUCCESS)
        return false;
    struct Hold
    {
        bool &inUse;
        const bool was;
        ~Hold() { inUse = was; }
    } hold{kept.inUse, kept.inUse};
    kept.inUse = kept.inUse || reuse;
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

bool simdReadHolding(QByteArrayView bytes, size_t maxDepth, std::string_view heldKey, const HeldJsonUse &use)
{
    return simdRead(bytes, maxDepth, [&](element root) {
        if (!root.is_object())
            return use(simdElementToJson(root), nullptr);
        std::optional<element> held;
        Json tree = simdMapToJson(root.get_object().value_unsafe(), heldKey, &held);
        if (!held)
            return use(std::move(tree), nullptr);
        const SimdValue heldValue(*held);
        use(std::move(tree), &heldValue);
    });
}

Json simdToJson(const SimdValue &value)
{
    return simdElementToJson(value.element());
}

size_t simdListSize(const SimdValue &value)
{
    if (!value.element().is_array())
        return 0;
    const simdjson::dom::array elements = value.element().get_array().value_unsafe();
    return elements.size();
}

void simdForEachMap(const SimdValue &value, const std::function<void(Json map)> &take)
{
    if (!value.element().is_array())
        return;
    const simdjson::dom::array elements = value.element().get_array().value_unsafe();
    for (const element item : elements) {
        if (item.is_object())
            take(simdMapToJson(item.get_object().value_unsafe()));
    }
}
