// System status, unit settings, messages, viewing history and shortcuts.
#include "testing/device/content_calls.h"
#include "testing/device/device_calls.h"
#include "testing/device/result_codes.h"

#include <QDateTime>

namespace fixture {

namespace {

// The open call and the signed-in call share one base record, and `full` picks which of two
// separate sets of keys is added to it. "admin_phone" comes from the first user in the list; the
// empty check comes first because first() must not be called on an empty list.
Json systemStatus(const DeviceState &state, bool full)
{
    Json status{{"nas_sn", state.serial().toStdString()},
                {"admin_phone", state.users().isEmpty() ? "" : state.users().first().phone.toStdString()},
                {"nas_model", state.profile().model.toStdString()},
                {"status", 5}, // running normally
                {"firmware_version", "1.2.3"},
                {"version", "1.2.3"},
                {"slot_num", 2},
                {"slot_used_num", state.profile().disks.size()},
                {"nas_registered", true},
                {"register_time", "2024-01-01 08:00:00"},
                {"firmware_version_no", "10203"},
                {"isVPS", false}};
    if (full) {
        status["uptime"] = "1 day";
        status["isLogined"] = true;
        // 90061 seconds is 1 day, 1 hour, 1 minute and 1 second (86400 + 3600 + 60 + 1), which
        // agrees with the "1 day" text as long as that counts whole days. Change the two together.
        status["uptime_total_seconds"] = 90061;
    } else {
        status["is_stable"] = true;
        status["updating_task_id"] = "";
        status["disk_fail"] = false;
        status["disk_init"] = true;
    }
    return status;
}

Json shortcutRecord(DeviceContent &content, const DeviceContent::Shortcut &shortcut)
{
    // The target is looked up in its owner's space. If nothing is stored at that path, an entry
    // made from the path alone takes its place, so a shortcut whose target is gone still yields a
    // record.
    const DeviceFile file = content.space(shortcut.owner).value(shortcut.path, DeviceFile{shortcut.path, true, {}});
    Json record = content.fileRecord(shortcut.owner, file);
    // These keys are set after fileRecord has built the record, so they win over any value it gave
    // under the same names.
    record["shortcut_id"] = shortcut.id;
    record["path_uname"] = shortcut.owner.toStdString();
    record["file_path"] = parentFolder(shortcut.path).toStdString();
    return record;
}

} // namespace

void registerMiscCalls(FakeDevice &device)
{
    // The handlers keep this reference, so the content has to live for as long as the device can
    // still answer calls.
    DeviceContent &content = device.content();
    // Before sign-in the device is addressed by its serial alone.
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getSimpleSystemStatus"), [](const DeviceCall &call) {
        // A request without "nas" is compared as empty text, so it is refused in the same way as a
        // wrong serial.
        if (call.request.queryValue(QStringLiteral("nas")).value_or(QString()) != call.state.serial())
            return HttpResponse::failure(codes::sidInvalid);
        return HttpResponse::success(systemStatus(call.state, false));
    }, FakeDevice::Access::Open);
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getSystemStatus"),
              [](const DeviceCall &call) { return HttpResponse::success(systemStatus(call.state, true)); });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getPerformanceParameters"), [](const DeviceCall &) {
        return HttpResponse::success(Json{{"cpu_percent_idle", 87.5}, {"cpu_temperature", 45.0},
                                          {"mem_percent_util", 31.2}, {"disk_percent_util", 8.0},
                                          {"disk_temperature", 38.0}});
    });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getHardwareInfo"), [](const DeviceCall &) {
        return HttpResponse::success(Json::parse(R"({"list": [["CPU", "4 cores"], ["RAM", "4 GB"], ["LAN", "2.5 Gbps"]]})"));
    });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getMessageList"), [&content](const DeviceCall &call) {
        // Reads a whole number of zero or more from the query. A missing parameter becomes empty
        // text, which fails to parse, so "", "abc" and "-1" all end as nullopt.
        const auto number = [&call](const char *name) {
            bool ok = false;
            const qint64 value = call.request.queryValue(QString::fromLatin1(name)).value_or(QString()).toLongLong(&ok);
            return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
        };
        const auto page = number("page");
        const auto size = number("size");
        // A size of zero is refused here because the page arithmetic below divides by it.
        if (!page || !size || *size == 0)
            return HttpResponse::failure(codes::invalidParameter);
        Json messages = Json::array();
        const qint64 count = content.messages.size();
        // Comparing the page with count / size before multiplying keeps a huge page number from
        // overflowing. With 25 messages and size 10 the quotient is 2: page 2 starts at 20 and
        // gives 5 messages, while page 3 starts at 25 and gives an empty list, not an error.
        const qint64 first = *page <= count / *size ? *page * *size : count;
        // The test uses i - first, not first + size, because that sum could overflow for a very
        // large size.
        for (qint64 i = first; i < count && i - first < *size; ++i)
            messages.push_back(content.messages[i]);
        return HttpResponse::success(messages);
    });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getHistory"), [&content](const DeviceCall &call) {
        return HttpResponse::success(pagedTotalList(call, content.history));
    });
    // The newest entry comes first, stamped with the device's time.
    device.on("POST", QStringLiteral("misc"), QStringLiteral("addToHistory"), [&content](const DeviceCall &call) {
        Json entry = call.request.jsonBody();
        // This has to be read before "type" is overwritten with its number below. "film" becomes
        // 5; any other text, or no type at all, becomes 4.
        const bool film = entry.value("type", "") == "film";
        // The id comes from the same counter as shortcuts, scrape sources and cloud tasks, so
        // history ids need not be consecutive.
        entry["history_id"] = content.nextId();
        entry["type"] = film ? 5 : 4;
        entry["term_model"] = "PC";
        entry["create_time"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        if (film)
            entry["file_name"] = baseName(bodyText(entry, "absolute_path")).toStdString();
        content.history.prepend(std::move(entry));
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("misc"), QStringLiteral("removeFromHistory"), [&content](const DeviceCall &call) {
        const QList<qint64> ids = intList(call.request.jsonBody()["history_idL"]);
        // An entry without an id counts as -1, so it stays unless the request lists -1 itself. Ids
        // that match nothing are ignored and the call still succeeds.
        content.history.removeIf([&ids](const Json &entry) { return ids.contains(entry.value("history_id", -1)); });
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("clearHistory"), [&content](const DeviceCall &) {
        content.history.clear();
        return HttpResponse::success();
    });
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getAllShortcut"), [&content](const DeviceCall &) {
        QList<Json> records;
        for (const auto &shortcut : content.shortcuts)
            records.append(shortcutRecord(content, shortcut));
        return HttpResponse::success(totalList(records));
    });
    device.on("POST", QStringLiteral("misc"), QStringLiteral("addToShortcut"), [&content](const DeviceCall &call) {
        const Json body = call.request.jsonBody();
        // The path is stored without a lookup, and adding the same path twice gives two shortcuts,
        // each with its own id.
        content.shortcuts.append({content.nextId(), bodyText(body, "uname"), bodyText(body, "path")});
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("misc"), QStringLiteral("removeFromShortcut"), [&content](const DeviceCall &call) {
        const QList<qint64> ids = intList(call.request.jsonBody()["shortcut_idL"]);
        content.shortcuts.removeIf([&ids](const auto &shortcut) { return ids.contains(shortcut.id); });
        return HttpResponse::success();
    });
    // Both calls are answered with success and change no state.
    for (const char *call : {"addDualDir", "removeDualDir"})
        device.on("POST", QStringLiteral("misc"), QString::fromLatin1(call),
                  [](const DeviceCall &) { return HttpResponse::success(); });
}

} // namespace fixture
