#pragma once

// The fast path of parseJson: simdjson reads the reply and its tree is copied
// into the JSON type of the models, or read by the models straight away.
#include "nas_sdk/struct/json.h"

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace simdjson::dom {
class element;
}

// One value of simdjson's reading of a text; valid only while the function it
// was given to runs.
class SimdValue
{
public:
    explicit SimdValue(const simdjson::dom::element &element) : m_element(element) {}

    const simdjson::dom::element &element() const { return m_element; }

private:
    const simdjson::dom::element &m_element;
};

// The text as a JSON value, the same tree the JSON library's own parser makes;
// nullopt for any text simdjson refuses (malformed, integers beyond 64 bits,
// values inside more than maxDepth open maps and lists), which the slower
// parser then decides on.
std::optional<Json> simdParseJson(QByteArrayView bytes, size_t maxDepth);

// Whether simdjson reads the text, without making its tree.
bool simdAcceptsJson(QByteArrayView bytes, size_t maxDepth);

// The fast path of readJsonHolding; false, without calling use, for a text
// simdjson refuses.
bool simdReadHolding(QByteArrayView bytes, size_t maxDepth, std::string_view heldKey, const HeldJsonUse &use);

// The value as the tree simdParseJson makes of it.
Json simdToJson(const SimdValue &value);

// The length of a list, 0 for any other value.
size_t simdListSize(const SimdValue &value);

// Calls take with the tree of every element of a list that is a map, in order;
// nothing for any other value.
void simdForEachMap(const SimdValue &value, const std::function<void(Json map)> &take);
