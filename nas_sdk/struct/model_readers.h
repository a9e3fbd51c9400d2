#pragma once

// Readers shared by the device models: lists of records, and reals read
// without failing.
#include "nas_sdk/struct/object.h"

#include <QList>

// Empties an array whose elements were moved into models, so that its
// destruction does not first copy thousands of moved-from values aside.
inline void releaseMovedElements(Json &array)
{
    array.get_ref<Json::array_t &>().clear();
}

// Every element that is a JSON object becomes one model, in order; other
// elements are skipped. Any value that is not an array gives an empty list.
// A reply's list is read straight from simdjson's reading where there is one,
// without a tree of the whole list.
template <class T>
struct ObjectListReader
{
    QList<T> operator()(Json json) const
    {
        QList<T> items;
        if (!json.is_array())
            return items;
        items.reserve(qsizetype(json.size()));
        for (Json &element : json) {
            if (element.is_object())
                items.emplace_back(std::move(element));
        }
        releaseMovedElements(json);
        return items;
    }

    QList<T> operator()(const SimdValue &list) const
    {
        QList<T> items;
        items.reserve(qsizetype(simdListSize(list)));
        simdForEachMap(list, [&items](Json map) { items.emplace_back(std::move(map)); });
        return items;
    }
};

template <class T>
inline constexpr ObjectListReader<T> objectList{};

// Every element becomes one model, in order: an element that is not a JSON
// object gives an empty model in its place. Any value that is not an array
// gives an empty list.
template <class T>
QList<T> everyElementList(Json json)
{
    QList<T> items;
    if (!json.is_array())
        return items;
    items.reserve(qsizetype(json.size()));
    for (Json &element : json)
        items.emplace_back(std::move(element));
    releaseMovedElements(json);
    return items;
}

// The number under key as a real; 0.0 when it is missing or not a number, so
// that a page reading a malformed record never fails.
inline double realOrZero(const SdkObject &object, std::string_view key)
{
    const Json &value = object.get(key);
    return value.is_number() ? value.get<double>() : 0.0;
}

// A web address from the device that the system or the player may open: the
// text when it is an http or https URL with a host, else the empty text, so
// that a device can never make the client open a local file or another scheme.
QString webUrlOrEmpty(const QString &text);
