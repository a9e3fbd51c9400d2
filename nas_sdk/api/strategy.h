#pragma once

// The device's strategy (feature switches) and the functions that combine its maps.
#include "nas_sdk/struct/strategy_model.h"

#include <qcoro/qcorotask.h>

class NasStrategy
{
public:
    static QCoro::Task<SdkResponse<SdkStrategyData>> getStrategy();
    // Sends the caller's map unchanged.
    static QCoro::Task<SdkResponse<QString>> setNasStrategy(Json strategy);

    // base overlaid by overlay: maps merge member by member, every other
    // differing value of the overlay wins; a new key goes last, an existing key
    // keeps its place. A null overlay value for a key the base lacks is not added.
    static Json deepMerge(const Json &base, const Json &overlay);
    // For each key of a that b also has: the nested differences of two maps, or
    // {"old": a's value, "new": b's value}. Two lists always count as different.
    static Json getDifferences(const Json &a, const Json &b);
    // Scalars by value; two maps with the same keys and scalar-equal values;
    // two lists of the same length with scalar-equal elements. Nested maps and
    // lists never count as equal.
    static bool isEqual(const Json &a, const Json &b);
};
