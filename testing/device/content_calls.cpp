/*
 * Turns request parts into typed values and shapes list replies for call handlers. The query and
 * array readers meet missing or mistyped input with a fallback, an empty text or a skipped
 * element, so a handler needs no error path for it.
 */
#include "testing/device/content_calls.h"

#include "testing/http/http_message.h"

namespace fixture {

OwnedPath ownedPath(const DeviceCall &call, const DeviceContent &content)
{
    QStringList tail = call.request.wildcardTail;
    // Doubled or trailing slashes leave empty segments; without this they would end up in the
    // path. An empty tail gives "/".
    tail.removeAll(QString());
    QString owner = call.user ? call.user->name : QString();
    // With a space U1000, "U1000/Photos/a.jpg" gives that owner and "/Photos/a.jpg".
    if (!tail.isEmpty() && content.hasSpace(tail.first()))
        owner = tail.takeFirst();
    return {owner, u'/' + tail.join(u'/')};
}

qint64 queryInt(const DeviceCall &call, const char *name, qint64 fallback)
{
    bool ok = false;
    // A missing value becomes an empty text, which fails to parse like any malformed one.
    const qint64 value = call.request.queryValue(QString::fromLatin1(name)).value_or(QString()).toLongLong(&ok);
    return ok ? value : fallback;
}

QString queryText(const DeviceCall &call, const char *name)
{
    return call.request.queryValue(QString::fromLatin1(name)).value_or(QString());
}

QStringList textList(const Json &list)
{
    QStringList texts;
    if (list.is_array()) {
        for (const Json &element : list) {
            if (element.is_string())
                texts.append(QString::fromStdString(element.get<std::string>()));
        }
    }
    return texts;
}

QList<qint64> intList(const Json &list)
{
    QList<qint64> numbers;
    if (list.is_array()) {
        for (const Json &element : list) {
            if (element.is_number_integer())
                numbers.append(element.get<qint64>());
        }
    }
    return numbers;
}

QString bodyText(const Json &body, const char *key)
{
    return jsonText(body, key);
}

Json totalList(const QList<Json> &items)
{
    Json list = Json::array();
    for (const Json &item : items)
        list.push_back(item);
    return Json{{"list", std::move(list)}, {"total", items.size()}};
}

QList<Json> pageOf(const DeviceCall &call, const QList<Json> &items)
{
    const qint64 size = queryInt(call, "size", 0);
    if (size <= 0)
        return items;
    // Pages count from 0: page 2 of size 10 starts at item 20. A start past the end is clamped and
    // gives an empty page.
    const qint64 first = std::max<qint64>(queryInt(call, "page", 0), 0) * size;
    return items.mid(std::min<qint64>(first, items.size()), size);
}

Json pagedTotalList(const DeviceCall &call, const QList<Json> &items)
{
    Json paged = totalList(pageOf(call, items));
    // Replaces the page's own count with that of all items.
    paged["total"] = items.size();
    return paged;
}

} // namespace fixture
