#pragma once

// Request-building helpers of the call groups: bodies whose optional keys are
// left out, and the methods that NasRequest has no shorthand for.
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/json.h"

#include <QList>

#include <initializer_list>
#include <optional>
#include <utility>

// A JSON object of the given keys, in order, without those whose value is absent.
Json withoutAbsent(std::initializer_list<std::pair<const char *, std::optional<Json>>> members);

// The JSON form of a value that may be absent.
template <class T>
std::optional<Json> optionalJson(const std::optional<T> &value)
{
    return value ? std::optional<Json>(Json(*value)) : std::nullopt;
}

// A JSON array of the values, in order.
template <class T>
Json jsonList(const QList<T> &values)
{
    Json list = Json::array();
    for (const T &value : values)
        list.push_back(value);
    return list;
}

// A request of any method without body (POST without body included).
NasRequest bodilessRequest(QByteArray method, QString path, QueryList query = {});
// A request of any method whose body is the JSON text of body.
NasRequest jsonRequest(QByteArray method, QString path, const Json &body, QueryList query = {});
