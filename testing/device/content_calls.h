#pragma once

// Shared pieces of the call entries over DeviceContent.
#include "testing/device/fake_device.h"

#include <QStringList>

namespace fixture {

using Json = nlohmann::ordered_json;

// The owner and path that a call path names after its call: the first
// segment when it is a user's space, else the caller's own space.
struct OwnedPath
{
    QString owner;
    QString path;
};
OwnedPath ownedPath(const DeviceCall &call, const DeviceContent &content);

// A query value as an integer, fallback when missing or not a number.
qint64 queryInt(const DeviceCall &call, const char *name, qint64 fallback);
QString queryText(const DeviceCall &call, const char *name);

// The texts and integers of a JSON array (others skipped).
QStringList textList(const Json &list);
QList<qint64> intList(const Json &list);
// A JSON object's text member ("" when missing or of another kind).
QString bodyText(const Json &body, const char *key);

// {"list": items, "total": size of items}
Json totalList(const QList<Json> &items);
// The items of the page that the query's "page" and "size" name (all when
// the call names none).
QList<Json> pageOf(const DeviceCall &call, const QList<Json> &items);
// {"list": that page, "total": size of items}
Json pagedTotalList(const DeviceCall &call, const QList<Json> &items);

} // namespace fixture
