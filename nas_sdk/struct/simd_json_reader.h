#pragma once

// The fast path of parseJson: simdjson reads the reply and its tree is copied
// into the JSON type of the models.
#include "nas_sdk/struct/json.h"

#include <QByteArrayView>

#include <optional>

// The text as a JSON value, the same tree the JSON library's own parser makes;
// nullopt for any text simdjson refuses (malformed, integers beyond 64 bits,
// values inside more than maxDepth open maps and lists), which the slower
// parser then decides on.
std::optional<Json> simdParseJson(QByteArrayView bytes, size_t maxDepth);

// Whether simdjson reads the text, without making its tree.
bool simdAcceptsJson(QByteArrayView bytes, size_t maxDepth);
