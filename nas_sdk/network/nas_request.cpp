/*
 * Builds the requests that the HTTP clients send and reads the replies they hand back. The
 * factories fill a NasRequest, and with and withQuery, callable only on a temporary or moved
 * request, replace its options or query and pass it on. requestUrl takes its query as a separate
 * argument, so the request's own query counts only when the caller passes it in.
 */
#include "nas_sdk/network/nas_request.h"

#include "nas_sdk/util/string_path.h"

QueryList::QueryList(std::initializer_list<std::pair<QString, QString>> items)
{
    for (const auto &[key, value] : items)
        set(key, value);
}

void QueryList::set(const QString &key, const QString &value)
{
    // A key set again keeps its first place: a=1, b=2, a=3 is sent as a=3&b=2.
    for (auto &item : m_items) {
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    m_items.append({key, value});
}

QByteArray QueryList::encoded() const
{
    QByteArray text;
    for (const auto &[key, value] : m_items) {
        if (!text.isEmpty())
            text += '&';
        // Each part is encoded before joining, so a value "x&y" becomes x%26y and cannot be taken
        // for a second pair.
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

NasOption NasOption::customAuth(const QString &serial)
{
    NasOption options;
    options.extra["nasOptionAuthKey"] = Json{{"nas", serial}};
    return options;
}

NasRequest NasRequest::get(QString path, QueryList query)
{
    NasRequest request;
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

NasRequest NasRequest::postJson(QString path, const Json &body, QueryList query)
{
    return postBytes(std::move(path), jsonDump(body).toUtf8(), QByteArrayLiteral("application/json"))
        .withQuery(std::move(query));
}

NasRequest NasRequest::postBytes(QString path, QByteArray body, QByteArray contentType)
{
    NasRequest request;
    request.method = QByteArrayLiteral("POST");
    request.path = std::move(path);
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    return request;
}

NasRequest NasRequest::with(NasOption options) &&
{
    this->options = std::move(options);
    return std::move(*this);
}

NasRequest NasRequest::withQuery(QueryList query) &&
{
    this->query = std::move(query);
    return std::move(*this);
}

bool NasRequest::isAbsolute() const
{
    return path.startsWith(u"http://") || path.startsWith(u"https://");
}

QList<QByteArray> NasReply::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[headerName, value] : headers) {
        if (name.compare(headerName, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

Json NasReply::data() const
{
    return replyBodyToJson(body);
}

QUrl requestUrl(const NasRequest &request, const QUrl &base, const QueryList &query)
{
    QUrl url = request.isAbsolute() ? QUrl(request.path) : base;
    // The paths are joined as they stand, with no slash added: "/root" and "/disk/getDiskList"
    // give "/root/disk/getDiskList".
    const QString path = request.isAbsolute() ? url.path() : url.path() + request.path;
    url.setPath(Path::requestSafe(path), QUrl::TolerantMode);
    // The address's query is read in encoded form, so its escapes survive the joining: a=1 in the
    // address and b=2 in the list give a=1&b=2. A key present in both is sent twice, as only
    // QueryList replaces keys.
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty())
        encoded += (encoded.isEmpty() ? QByteArray() : QByteArrayLiteral("&")) + query.encoded();
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}
