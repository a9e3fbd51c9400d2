/*
 * Builds JSON bodies and requests by adapting NasRequest's GET and JSON POST forms.
 */
#include "nas_sdk/api/api_json.h"

Json withoutAbsent(std::initializer_list<std::pair<const char *, std::optional<Json>>> members)
{
    Json object = Json::object();
    for (const auto &[key, value] : members) {
        // Only an absent optional is skipped; one that holds a JSON null keeps its key.
        if (value)
            object[key] = *value;
    }
    return object;
}

NasRequest bodilessRequest(QByteArray method, QString path, QueryList query)
{
    NasRequest request = NasRequest::get(std::move(path), std::move(query));
    // Replaces the method that get() has set and keeps the rest.
    request.method = std::move(method);
    return request;
}

NasRequest jsonRequest(QByteArray method, QString path, const Json &body, QueryList query)
{
    NasRequest request = NasRequest::postJson(std::move(path), body, std::move(query));
    request.method = std::move(method);
    return request;
}
