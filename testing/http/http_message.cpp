/*
 * Looks up values in decoded requests and builds replies, with the JSON envelope helpers all
 * ending in json(). Lookups report a missing or unusable value through their result and do not
 * throw, so handlers can probe odd input.
 */
#include "testing/http/http_message.h"

namespace fixture {

// The first match wins: for "a=1&a=2" the value of "a" is "1". A name without a value gives an
// empty string, unlike a missing name, which gives nothing.
std::optional<QString> HttpRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

nlohmann::ordered_json HttpRequest::jsonBody() const
{
    // The last argument turns exceptions off, so malformed or empty text yields a discarded value.
    return nlohmann::ordered_json::parse(body.cbegin(), body.cend(), nullptr, false);
}

HttpResponse &HttpResponse::withHeader(QByteArray name, QByteArray value)
{
    // Appends without replacing, so a name added twice is sent twice.
    headers.append({std::move(name), std::move(value)});
    return *this;
}

HttpResponse HttpResponse::text(int status, QByteArray body)
{
    HttpResponse response{status, {}, std::move(body)};
    response.withHeader("Content-Type", "text/plain; charset=utf-8");
    return response;
}

HttpResponse HttpResponse::json(const nlohmann::ordered_json &value, int status)
{
    HttpResponse response{status, {}, QByteArray::fromStdString(value.dump())};
    response.withHeader("Content-Type", "application/json; charset=utf-8");
    return response;
}

HttpResponse HttpResponse::envelope(bool status, const QString &msg, nlohmann::ordered_json data)
{
    // An ordered object keeps insertion order, so these assignments fix the member order on the
    // wire.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["status"] = status;
    body["msg"] = msg.toStdString();
    body["data"] = std::move(data);
    return json(body);
}

HttpResponse HttpResponse::success(nlohmann::ordered_json data)
{
    return envelope(true, QString(), std::move(data));
}

HttpResponse HttpResponse::failure(const QString &msg, nlohmann::ordered_json data)
{
    return envelope(false, msg, std::move(data));
}

QString jsonText(const nlohmann::ordered_json &object, const char *key)
{
    // Checked first, so that a discarded value from jsonBody() or an array simply gives empty
    // text.
    if (!object.is_object())
        return QString();
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string())
        return QString();
    return QString::fromStdString(value->get<std::string>());
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Keeps the status line complete for codes outside the table, such as 418.
    default: return "Status";
    }
}

} // namespace fixture
