#pragma once

// What the HTTP client sends and hands back: one request with its options, and
// one reply (any HTTP status) as the caller receives it.
#include "nas_sdk/network/cancel_token.h"
#include "nas_sdk/struct/object.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// Query keys and values in the order they are sent; setting a key replaces it.
class QueryList
{
public:
    QueryList() = default;
    QueryList(std::initializer_list<std::pair<QString, QString>> items);

    void set(const QString &key, const QString &value);
    const QList<std::pair<QString, QString>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Every key and value percent-encoded ("+" included), joined with "&" and "=".
    QByteArray encoded() const;

private:
    QList<std::pair<QString, QString>> m_items;
};

// How the reply body is meant to be read. Only JSON requests turn transport
// failures into failed reply envelopes; the others fail with the error.
enum class ResponseType { json, bytes };

// Per-request options.
struct NasOption
{
    // Extra values read by the interceptor; "nasOptionAuthKey" holds a map that
    // replaces the signed-in session in the query.
    Json extra = Json::object();
    ResponseType responseType = ResponseType::json;
    CancelToken cancelToken;
    // Longer than the transport's idle time-out for a reply that may rightly
    // keep silent longer (a long poll).
    std::optional<std::chrono::milliseconds> idleTimeout;

    // Addresses the device by its serial alone: the query gets nas=serial and
    // nothing of the signed-in user.
    static NasOption customAuth(const QString &serial);
};

struct NasRequest
{
    QByteArray method = QByteArrayLiteral("GET");
    // Relative to the device root ("/disk/getDiskList") or an absolute URL.
    QString path;
    QueryList query;
    std::optional<QByteArray> body;
    QByteArray contentType;
    NasOption options;

    static NasRequest get(QString path, QueryList query = {});
    // POST with the JSON text of body (member order kept).
    static NasRequest postJson(QString path, const Json &body, QueryList query = {});
    static NasRequest postBytes(QString path, QByteArray body, QByteArray contentType);

    NasRequest with(NasOption options) &&;
    NasRequest withQuery(QueryList query) &&;

    bool isAbsolute() const;
};

// One reply: the device's answer with any HTTP status, or the failed envelope
// that the interceptor made for a JSON request that did not get one.
struct NasReply
{
    NasRequest request;
    QUrl url; // where the request went
    std::optional<int> statusCode;
    QList<std::pair<QByteArray, QByteArray>> headers; // one entry per header line
    QByteArray body;
    // The body is the interceptor's failed envelope, not the device's.
    bool localFailure = false;

    // Every value of a header, names compared without regard to case.
    QList<QByteArray> headerValues(QByteArrayView name) const;
    // The body as JSON: null when empty, the text itself when it is not JSON.
    Json data() const;
};

// Where a request goes: its absolute address, or base followed by its path; the
// path made request-safe, and `query` added after any query the address holds.
QUrl requestUrl(const NasRequest &request, const QUrl &base, const QueryList &query);
