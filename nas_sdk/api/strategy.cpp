/*
 * Fetches and sends the strategy, and merges or compares such maps with functions that leave their
 * arguments unchanged. deepMerge and getDifferences both recurse where the two sides hold maps.
 */
#include "nas_sdk/api/strategy.h"

#include "nas_sdk/api/nas_call.h"

namespace {

// Equality of values that have no identity of their own: a map or list is
// only ever equal to itself, and two decoded values are never the same one.
bool plainEquals(const Json &a, const Json &b)
{
    if (a.is_structured() || b.is_structured())
        return &a == &b;
    return a == b;
}

} // namespace

QCoro::Task<SdkResponse<SdkStrategyData>> NasStrategy::getStrategy()
{
    return nasCall<SdkStrategyData>(NasRequest::get(QStringLiteral("/strategy/getStrategy")));
}

QCoro::Task<SdkResponse<QString>> NasStrategy::setNasStrategy(Json strategy)
{
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/strategy/setNasStrategy"), strategy));
}

Json NasStrategy::deepMerge(const Json &base, const Json &overlay)
{
    // A base that is not a map counts as an empty one, so the result is always a map.
    Json result = base.is_object() ? base : Json::object();
    if (!overlay.is_object())
        return result;
    for (const auto &[key, value] : overlay.items()) {
        const auto existing = result.find(key);
        // Used for a key that result lacks. It is null and so equals a null overlay value, which
        // is why such a key is not added.
        static const Json missing;
        const Json &current = existing == result.end() ? missing : *existing;
        // Base {"b":{"x":1}} with overlay {"b":{"y":2}} gives {"b":{"x":1,"y":2}}; a list is
        // replaced whole, not merged.
        if (value.is_object() && current.is_object())
            result[key] = deepMerge(current, value);
        else if (!isEqual(current, value))
            result[key] = value;
    }
    return result;
}

Json NasStrategy::getDifferences(const Json &a, const Json &b)
{
    Json result = Json::object();
    if (!a.is_object() || !b.is_object())
        return result;
    for (const auto &[key, left] : a.items()) {
        const auto other = b.find(key);
        if (other == b.end())
            continue;
        const Json &right = *other;
        if (left.is_object() && right.is_object()) {
            // {"x":1,"y":2} against {"x":1,"y":5} gives {"y":{"old":2,"new":5}}. An empty result
            // means no difference, so the key is left out.
            Json nested = getDifferences(left, right);
            if (!nested.empty())
                result[key] = std::move(nested);
        } else if (!plainEquals(left, right)) {
            result[key] = Json{{"old", left}, {"new", right}};
        }
    }
    return result;
}

bool NasStrategy::isEqual(const Json &a, const Json &b)
{
    // One level deep: members compare as plain values.
    return plainEquals(a, b) || jsonContainersEqual(a, b, plainEquals);
}
