#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <utility>

namespace fixture {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;
using QueryList = QList<std::pair<QString, QString>>;

// One request as it arrived, after decoding. Kept whole in the request log.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;        // the request target exactly as sent
    QString path;             // percent-decoded path
    QStringList segments;     // percent-decoded path segments, without the leading empty one
    QStringList wildcardTail; // segments matched by a route's trailing "*"
    QByteArray rawQuery;
    QueryList query;          // decoded as a form: "+" is a blank, "%2B" a plus
    HeaderList headers;       // names as sent; look them up with header()
    QByteArray body;
    QHostAddress localAddress;
    quint16 localPort = 0;
    quint16 peerPort = 0;
    bool encrypted = false;
    std::chrono::milliseconds receivedAt{0}; // on the server's clock

    std::optional<QString> queryValue(const QString &name) const;
    std::optional<QByteArray> header(const QByteArray &name) const; // case-insensitive
    // The body as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json jsonBody() const;
};

struct HttpResponse
{
    int status = 200;
    HeaderList headers;
    QByteArray body;

    HttpResponse &withHeader(QByteArray name, QByteArray value);

    static HttpResponse text(int status, QByteArray body);
    static HttpResponse json(const nlohmann::ordered_json &value, int status = 200);
    // The device's reply envelope {"status", "msg", "data"}, in that member order.
    static HttpResponse envelope(bool status, const QString &msg,
                                 nlohmann::ordered_json data = nlohmann::ordered_json::object());
    static HttpResponse success(nlohmann::ordered_json data = nlohmann::ordered_json::object());
    static HttpResponse failure(const QString &msg,
                                nlohmann::ordered_json data = nlohmann::ordered_json::object());
};

QByteArray reasonPhrase(int status);

// The text under key of a JSON object; empty when missing or not text.
QString jsonText(const nlohmann::ordered_json &object, const char *key);

} // namespace fixture
