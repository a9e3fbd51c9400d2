// Cloud drives: bound accounts, a canned folder listing, and cloud tasks kept.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"

namespace fixture {

namespace {

QString panType(const DeviceCall &call)
{
    const QString fromQuery = queryText(call, "panType");
    return fromQuery.isEmpty() ? bodyText(call.request.jsonBody(), "panType") : fromQuery;
}

// Tasks of the drive in one state ("Active", "Stopped", "Failed", "Finished").
bool inState(const Json &task, const QString &state)
{
    const int status = task.value("status", 0);
    return (state == u"Active" && (status == 1 || status == 10)) || (state == u"Stopped" && status == 11)
        || (state == u"Failed" && status == 13) || (state == u"Finished" && status == 15);
}

} // namespace

void registerPanCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getGlobalInfo"), [&content](const DeviceCall &) {
        Json counters = Json::object();
        for (const char *pan : {"Baidu", "Mobile139"}) {
            int running = 0, finished = 0;
            for (const Json &task : content.cloudTasks) {
                if (task.value("panType", "") == pan) {
                    running += task.value("status", 0) == 1 ? 1 : 0;
                    finished += task.value("status", 0) == 15 ? 1 : 0;
                }
            }
            counters[pan] = {{"runningNum", running}, {"waitingNum", 0}, {"stoppedNum", 0}, {"failedNum", 0},
                             {"finishedNum", finished}};
        }
        counters["panTaskNum"] = content.cloudTasks.size();
        return HttpResponse::success(std::move(counters));
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getUserInfo"), [&content](const DeviceCall &call) {
        const auto account = content.cloudAccounts.constFind(panType(call));
        if (account == content.cloudAccounts.cend())
            return HttpResponse::failure(QStringLiteral("MSG_PAN_NEED_LOGIN"));
        return HttpResponse::success(*account);
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getLoginUrl"), [](const DeviceCall &call) {
        return HttpResponse::success(Json{{"LoginUrl", "https://pan.example/login?pan=" + panType(call).toStdString()},
                                          {"uuid", "uuid-" + panType(call).toStdString()}});
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("panInit"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString pan = bodyText(body, "panType");
        if (!body.contains("access_token") && !body.contains("uuid"))
            return HttpResponse::failure(QStringLiteral("MSG_INVALID_PARAMETER"));
        content.cloudAccounts.insert(pan, Json{{"baidu_name", pan == u"Baidu" ? "baidu-user" : ""},
                                               {"msisdn", pan == u"Mobile139" ? "13900000001" : ""},
                                               {"avatar_url", ""}});
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("panLogout"), [&content](const DeviceCall &call) {
        content.cloudAccounts.remove(panType(call));
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("panList"), [&content](const DeviceCall &) {
        Json list = Json::array();
        for (const QString &pan : content.cloudAccounts.keys())
            list.push_back(Json{{"panType", pan.toStdString()}});
        return HttpResponse::success(std::move(list));
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("getDirList"), [&content](const DeviceCall &call) {
        if (!content.cloudAccounts.contains(panType(call)))
            return HttpResponse::failure(QStringLiteral("MSG_PAN_NEED_LOGIN"));
        return HttpResponse::success(Json::parse(R"({"list": [
            {"fs_id": "1001", "isdir": 1, "isDir": true, "path": "/Films", "file_name": "Films", "file_size": 0},
            {"fs_id": "1002", "isdir": 0, "isDir": false, "path": "/a.mp4", "file_name": "a.mp4",
             "file_size": 1048576, "file_ext_name": "mp4", "create_time": "2024-05-01 10:00:00"}]})"));
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("getFileInfo"), [](const DeviceCall &call) {
        return HttpResponse::success(
            Json{{"presentURL", "https://cloud.example/stream/" + bodyText(call.request.jsonBody(), "fs_id").toStdString()}});
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("createDownloadTask"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        for (const Json &info : body.value("pathInfoL", Json::array())) {
            content.cloudTasks.append(Json{{"task_id", content.nextId()},
                                           {"panType", panType(call).toStdString()},
                                           {"status", 1},
                                           {"cur_size", 0},
                                           {"size", info.value("file_size", 0)},
                                           {"dst_path", bodyText(body, "dst_dir").toStdString() + "/"
                                                            + info.value("file_name", std::string())},
                                           {"update_time", "2024-05-01 10:00:00"},
                                           {"speed", 0}});
        }
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getTaskList"), [&content](const DeviceCall &call) {
        Json list = Json::array();
        for (const Json &task : content.cloudTasks) {
            if (task.value("panType", "") == panType(call).toStdString() && inState(task, queryText(call, "status")))
                list.push_back(task);
        }
        return HttpResponse::success(Json{{"list", std::move(list)}});
    });
    const auto setStatus = [&content](const DeviceCall &call, int status, std::initializer_list<const char *> flags) {
        const Json body = call.request.jsonBody();
        const QList<qint64> ids = intList(body["task_idL"]);
        bool all = false;
        for (const char *flag : flags)
            all = all || body.value(flag, false);
        for (Json &task : content.cloudTasks) {
            if (all || ids.contains(task.value("task_id", -1)))
                task["status"] = status;
        }
        return HttpResponse::success();
    };
    device.on("POST", QStringLiteral("pan"), QStringLiteral("startTasks"), [setStatus](const DeviceCall &call) {
        return setStatus(call, 1, {"allStoppedTasks", "allFailedTasks"});
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("stopTasks"),
              [setStatus](const DeviceCall &call) { return setStatus(call, 11, {"allWaitingTasks"}); });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("removeTasks"), [&content](const DeviceCall &call) {
        const QList<qint64> ids = intList(call.request.jsonBody()["task_idL"]);
        content.cloudTasks.removeIf([&ids](const Json &task) { return ids.contains(task.value("task_id", -1)); });
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("clearTasks"), [&content](const DeviceCall &call) {
        const std::string pan = panType(call).toStdString();
        content.cloudTasks.removeIf([&pan](const Json &task) { return task.value("panType", "") == pan; });
        return HttpResponse::success();
    });
}

} // namespace fixture
