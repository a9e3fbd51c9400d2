/*
 * Reads stream results strictly: a non-array gives an empty list, but one non-object element fails
 * the whole reply.
 */
#include "nas_sdk/struct/m3u8.h"

QList<SdkM3u8Item> SdkM3u8Item::getResultsList(const Json &json)
{
    QList<SdkM3u8Item> items;
    if (!json.is_array())
        return items;
    for (const Json &element : json) {
        if (!element.is_object())
            throw JsonTypeError("m3u8 result is not an object");
        items.append(SdkM3u8Item(element));
    }
    return items;
}

// The base is initialised first, so getList reads the stored tree, not the moved-from argument.
SdkM3u8Data::SdkM3u8Data(Json json)
    : SdkObject(std::move(json))
    , m_results(SdkM3u8Item::getResultsList(getList("results")))
{
}
