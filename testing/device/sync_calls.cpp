// The sync engine through the device: folders kept, the rest canned.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

QString localApi(const char *call)
{
    return QStringLiteral("rest/localapi/") + QString::fromLatin1(call);
}

Json *folderOf(DeviceContent &content, const DeviceCall &call)
{
    const std::string id = call.request.wildcardTail.join(u'/').toStdString();
    for (Json &folder : content.syncFolders) {
        if (folder.value("id", "") == id)
            return &folder;
    }
    return nullptr;
}

} // namespace

void registerSyncCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    const QString group = QStringLiteral("verysync");
    device.on("GET", group, localApi("config/folders"), [&content](const DeviceCall &) {
        Json list = Json::array();
        for (const Json &folder : content.syncFolders)
            list.push_back(folder);
        return HttpResponse::success(std::move(list));
    });
    device.on("PUT", group, localApi("config/folders"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        if (!body.is_array())
            return HttpResponse::failure(codes::invalidParameter);
        for (Json folder : body) {
            for (const Json &existing : content.syncFolders) {
                if (existing.value("id", "") == folder.value("id", ""))
                    return HttpResponse::failure(QStringLiteral("MSG_OUTER_SERVICE_ERR"));
            }
            folder["peers"] = Json::array();
            folder["remarkName"] = baseName(QString::fromStdString(folder.value("path", ""))).toStdString();
            content.syncFolders.append(std::move(folder));
        }
        return HttpResponse::success();
    });
    device.on("PATCH", group, localApi("config/folders/*"), [&content](const DeviceCall &call) {
        Json *folder = folderOf(content, call);
        if (!folder)
            return HttpResponse::failure(codes::notFound);
        (*folder)["paused"] = call.request.jsonBody().value("paused", false);
        return HttpResponse::success();
    });
    device.on("DELETE", group, localApi("config/folders/*"), [&content](const DeviceCall &call) {
        Json *folder = folderOf(content, call);
        if (!folder)
            return HttpResponse::failure(codes::notFound);
        const std::string id = folder->value("id", "");
        content.syncFolders.removeIf([&id](const Json &each) { return each.value("id", "") == id; });
        return HttpResponse::success();
    });
    device.on("GET", group, localApi("folders/summary"), [&content](const DeviceCall &) {
        Json summary = Json::object();
        for (const Json &folder : content.syncFolders)
            summary[folder.value("id", "")] = {{"state", "idle"}, {"inSyncFiles", 3}, {"globalFiles", 3},
                                               {"needFiles", 0}, {"pullErrors", 0}};
        return HttpResponse::success(std::move(summary));
    });
    device.on("GET", group, localApi("stats/folder"), [&content](const DeviceCall &) {
        Json stats = Json::object();
        for (const Json &folder : content.syncFolders)
            stats[folder.value("id", "")] = {{"sending", 0}, {"totalIncoming", 0}, {"totalOutgoing", 0}};
        return HttpResponse::success(std::move(stats));
    });
    device.on("GET", group, localApi("events"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(
            R"([{"id": 1, "type": "FolderScanProgress", "data": {"folder": "fold-1", "current": 1, "total": 3}}])"));
    });
    device.on("GET", group, localApi("system/connections"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"({"connections": {"PEER-1": {"connected": true, "paused": false,
            "isLocal": true, "address": "127.0.0.9:22330", "type": "tcp-client", "crypto": "TLS1.3",
            "clientVersion": "v2.1", "startedAt": "2024-05-01T10:00:00Z", "at": "2024-05-01T10:05:00Z",
            "inBytesTotal": 1024, "outBytesTotal": 2048}}})"));
    });
    device.on("GET", group, localApi("folder/completion"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"({"PEER-1": {"connected": true, "type": "tcp-client"}})"));
    });
    device.on("GET", group, localApi("secret/check"), [](const DeviceCall &call) {
        const QString key = queryText(call, "key");
        return HttpResponse::success(Json{{"validate", key.startsWith(u"R")}, {"id", "fold-" + key.toStdString()},
                                          {"readOnlySecret", key.toStdString()}, {"readWriteSecret", ""}});
    });
    device.on("GET", group, localApi("secret"), [&content](const DeviceCall &) {
        const std::string id = std::to_string(content.nextId());
        return HttpResponse::success(
            Json{{"id", "fold-" + id}, {"readOnlySecret", "R" + id}, {"readWriteSecret", "W" + id}});
    });
}

} // namespace fixture
