// Cloud drives: bound accounts, a folder tree per drive, and import tasks
// that progress on the device's clock.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/pan_drives.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace fixture {

namespace {

// The drive may be named in the query or in the body. The query wins, and the body is read only
// when the query has no value, so GET and POST handlers can share this.
QString panType(const DeviceCall &call)
{
    const QString fromQuery = queryText(call, "panType");
    return fromQuery.isEmpty() ? bodyText(call.request.jsonBody(), "panType") : fromQuery;
}

// Tasks of the drive in one state ("Active", "Stopped", "Failed", "Finished").
// Running 1, waiting 2, stopped 10, failed 13, finished 15.
bool inState(const Json &task, const QString &state)
{
    // A task without a status counts as 0, which belongs to none of the states. An unknown state
    // name matches nothing either, so such a listing comes back empty.
    const int status = task.value("status", 0);
    return (state == u"Active" && (status == 1 || status == 2)) || (state == u"Stopped" && status == 10)
        || (state == u"Failed" && status == 13) || (state == u"Finished" && status == 15);
}

// Pictures are listed with the address of their thumbnail on the drive, signed
// with the session that listed them; an address stored with the entry stays.
Json withThumbnail(Json entry, const DeviceCall &call)
{
    // Only entries whose extension is exactly "jpg" get an address. Folders have an empty
    // extension and so pass through unchanged.
    if (entry.value("file_ext_name", std::string()) != "jpg" || !entry.value("thumbnail", std::string()).empty())
        return entry;
    // The address uses the IP and port on which the listing request arrived, so the client can
    // reach it the same way. The session id goes in as "sign", and "fs_id" tells the thumbnail
    // call which picture is meant.
    const QString address = QStringLiteral("http://%1:%2%3?panType=%4&fs_id=%5&sign=%6")
                                .arg(call.request.localAddress.toString())
                                .arg(call.request.localPort)
                                .arg(FakeDevice::callPath(QStringLiteral("pan"), QStringLiteral("thumbnail")), panType(call),
                                     QString::fromStdString(entry.value("fs_id", std::string())), queryText(call, "sid"));
    entry["thumbnail"] = address.toStdString();
    return entry;
}

int countOf(const QList<Json> &tasks, const char *pan, int status)
{
    // value() returns a std::string here, so the drive name is compared by its text and not by
    // pointer.
    return int(std::count_if(tasks.begin(), tasks.end(), [pan, status](const Json &task) {
        return task.value("panType", "") == pan && task.value("status", 0) == status;
    }));
}

} // namespace

void registerPanCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    // The login pages are plain server routes outside the device's call scheme, so they are
    // registered separately.
    registerCloudLoginPages(device);
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getGlobalInfo"), [&content](const DeviceCall &call) {
        // Tasks have no timer of their own. They move only when a call brings them up to its
        // arrival time, so this must come before the counting or the numbers would be those of an
        // earlier call.
        advanceCloudTasks(content, call.request.receivedAt);
        Json counters = Json::object();
        int running = 0;
        for (const char *pan : {"Baidu", "Mobile139"}) {
            const QList<Json> &tasks = content.cloudTasks;
            // The total adds up running tasks over both drives; waiting ones are left out. With 2
            // running for one drive and 1 for the other, "panTaskNum" is 3 however many wait.
            running += countOf(tasks, pan, 1);
            counters[pan] = {{"runningNum", countOf(tasks, pan, 1)}, {"waitingNum", countOf(tasks, pan, 2)},
                             {"stoppedNum", countOf(tasks, pan, 10)}, {"failedNum", countOf(tasks, pan, 13)},
                             {"finishedNum", countOf(tasks, pan, 15)}};
        }
        counters["panTaskNum"] = running;
        return HttpResponse::success(std::move(counters));
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getUserInfo"), [&content](const DeviceCall &call) {
        const auto account = content.cloudAccounts.constFind(panType(call));
        if (account == content.cloudAccounts.cend())
            return HttpResponse::failure(QStringLiteral("MSG_PAN_NEED_LOGIN"));
        return HttpResponse::success(*account);
    });
    // The login page is the device's own loopback page (the host the client called).
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getLoginUrl"), [&content](const DeviceCall &call) {
        // Notes that a login was asked for; panInit takes the note away again once the drive is
        // bound.
        content.cloudLoginsAsked.insert(panType(call));
        // The Host header also carries the port, so the login link leads back to the address the
        // client used. Without the header the fallback has no port.
        const QString host = QString::fromUtf8(call.request.header("host").value_or("127.0.0.1"));
        return HttpResponse::success(
            Json{{"LoginUrl", (QStringLiteral("http://") + host + cloudLoginPath(panType(call))).toStdString()},
                 {"uuid", "uuid-" + panType(call).toStdString()}});
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("panInit"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QString pan = bodyText(body, "panType");
        // Either key is enough, because the two drives finish their login differently: one
        // callback carries an access token and the other does not.
        if (!body.contains("access_token") && !body.contains("uuid"))
            return HttpResponse::failure(QStringLiteral("MSG_INVALID_PARAMETER"));
        content.cloudLoginsAsked.remove(pan);
        // Each drive fills only its own name field, "baidu_name" or "msisdn", and leaves the other
        // empty. Binding a drive again replaces its earlier account.
        content.cloudAccounts.insert(pan, Json{{"baidu_name", pan == u"Baidu" ? "baidu-user" : ""},
                                               {"msisdn", pan == u"Mobile139" ? "13900000001" : ""},
                                               {"avatar_url", ""}});
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("panLogout"), [&content](const DeviceCall &call) {
        // Only the account goes. The drive's tasks stay in the list and keep moving, since
        // advancing them does not look at accounts.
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
        const Json body = call.request.jsonBody();
        // "dir" is passed on as the client sent it: a path for one drive, a folder's "fs_id" for
        // the other.
        const QList<Json> entries = cloudFolder(content, panType(call), bodyText(body, "dir"));
        const qint64 size = std::max<qint64>(1, body.value("size", 100));
        // Pages count from 0, and a negative page is read as 0, just as a size below 1 is read as
        // 1. For the 120 seeded pictures and the default size of 100, page 0 gives entries 0 to
        // 99, page 1 gives 100 to 119, and page 2 gives an empty list.
        const qint64 first = std::max<qint64>(0, body.value("page", 0)) * size;
        Json list = Json::array();
        for (qint64 index = first; index < entries.size() && index < first + size; ++index)
            list.push_back(withThumbnail(entries[index], call));
        return HttpResponse::success(Json{{"list", std::move(list)}});
    });
    // The drive's small copy of a picture, at the signed address the listing gave.
    device.on("GET", QStringLiteral("pan"), QStringLiteral("thumbnail"), [](const DeviceCall &call) {
        // The call is open, as a picture address is fetched without the usual session parameter. A
        // missing "sign" gets a plain 403 and not the device's usual failure record.
        if (queryText(call, "sign").isEmpty())
            return HttpResponse::text(403, "unsigned");
        QImage picture(96, 96, QImage::Format_RGB32);
        // The hue comes from the id, so a picture keeps its colour between requests and neighbours
        // differ slightly: 5007 % 360 gives 327, and 5008 gives 328. An id that is not a number
        // becomes hue 0.
        picture.fill(QColor::fromHsv(int(queryText(call, "fs_id").toLongLong() % 360), 160, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer has to be open for writing before save(), which encodes into `bytes` through
        // it. The data is PNG even though the listed file is a jpg, hence the explicit content
        // type.
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return HttpResponse::text(200, bytes).withHeader("Content-Type", "image/png");
    }, FakeDevice::Access::Open);
    device.on("POST", QStringLiteral("pan"), QStringLiteral("getFileInfo"), [](const DeviceCall &call) {
        // The address is formed from the id alone, without checking that the drive has such a
        // file.
        return HttpResponse::success(
            Json{{"presentURL", "https://cloud.example/stream/" + bodyText(call.request.jsonBody(), "fs_id").toStdString()}});
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("createDownloadTask"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        if (!content.cloudAccounts.contains(panType(call)))
            return HttpResponse::failure(QStringLiteral("MSG_PAN_NEED_LOGIN"));
        advanceCloudTasks(content, call.request.receivedAt);
        for (const Json &info : body.value("pathInfoL", Json::array())) {
            const QString name = QString::fromStdString(info.value("file_name", std::string()));
            QString folder = bodyText(body, "dst_dir");
            // With the slash added where it is missing, "/Films" and "/Films/" lead to the same
            // target path, and an empty "dst_dir" means the root.
            if (!folder.endsWith(u'/'))
                folder += u'/';
            const bool isDir = info.value("isdir", 0) != 0;
            // The owner is taken from the signed-in user, so this handler relies on `call.user`
            // being set. The owner is stored with the task because the file is placed later,
            // during some other call.
            content.cloudTasks.append(cloudTaskRecord(content, panType(call), folder + name,
                                                      info.value("file_size", qint64(0)), call.request.receivedAt,
                                                      call.user->name, isDir));
        }
        // At an unchanged time this adds no bytes to running tasks, but it hands free slots to the
        // new ones before the reply. With two already running and three added, one starts and two
        // wait.
        advanceCloudTasks(content, call.request.receivedAt);
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("pan"), QStringLiteral("getTaskList"), [&content](const DeviceCall &call) {
        advanceCloudTasks(content, call.request.receivedAt);
        Json list = Json::array();
        for (const Json &task : content.cloudTasks) {
            if (task.value("panType", "") == panType(call).toStdString() && inState(task, queryText(call, "status")))
                list.push_back(task);
        }
        return HttpResponse::success(Json{{"list", std::move(list)}});
    });
    // Shared by starting and stopping. Listed ids match whatever drive they belong to, while the
    // flags are limited to the drive named in the call. A flag that is absent counts as false.
    const auto setStatus = [&content](const DeviceCall &call, int status, std::initializer_list<const char *> flags) {
        const Json body = call.request.jsonBody();
        const QList<qint64> ids = intList(body["task_idL"]);
        bool all = false;
        for (const char *flag : flags)
            all = all || body.value(flag, false);
        const std::string pan = panType(call).toStdString();
        for (Json &task : content.cloudTasks) {
            if ((all && task.value("panType", "") == pan) || ids.contains(task.value("task_id", -1)))
                task["status"] = status;
        }
        return HttpResponse::success();
    };
    // Started tasks become waiting, not running, so that advanceCloudTasks alone hands out the
    // limited slots. "cur_size" is untouched, so a stopped import goes on from the bytes it had.
    // The lambda is captured by value because it is a local of this function.
    device.on("POST", QStringLiteral("pan"), QStringLiteral("startTasks"), [setStatus](const DeviceCall &call) {
        return setStatus(call, 2, {"allStoppedTasks", "allFailedTasks"});
    });
    // A stopped task frees its slot at the next advance, which counts the running tasks afresh.
    device.on("POST", QStringLiteral("pan"), QStringLiteral("stopTasks"),
              [setStatus](const DeviceCall &call) { return setStatus(call, 10, {"allWaitingTasks"}); });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("removeTasks"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        const QList<qint64> ids = intList(body["task_idL"]);
        const std::string pan = panType(call).toStdString();
        // Each flag covers exactly one status, and several may be set at once. With
        // "allFailedTasks" and "allFinishedTasks" set, statuses 13 and 15 go and the rest stay.
        const auto clearedWhole = [&body](const Json &task) {
            const int status = task.value("status", 0);
            return (body.value("allRunningTasks", false) && status == 1)
                || (body.value("allWaitingTasks", false) && status == 2)
                || (body.value("allStoppedTasks", false) && status == 10)
                || (body.value("allFailedTasks", false) && status == 13)
                || (body.value("allFinishedTasks", false) && status == 15);
        };
        content.cloudTasks.removeIf([&](const Json &task) {
            // The drive is checked only for the flags; a listed id is removed whatever its drive
            // or status.
            return ids.contains(task.value("task_id", -1)) || (task.value("panType", "") == pan && clearedWhole(task));
        });
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("pan"), QStringLiteral("clearTasks"), [&content](const DeviceCall &call) {
        const std::string pan = panType(call).toStdString();
        // Drops the drive's tasks in every status, including running ones. Files that finished
        // imports have already placed are not touched.
        content.cloudTasks.removeIf([&pan](const Json &task) { return task.value("panType", "") == pan; });
        return HttpResponse::success();
    });
}

} // namespace fixture
