/*
 * Builds the device's system, history, shortcut and double-backup requests. Each method makes one
 * request and lets nasCall decode the reply, as a typed record for queries and as plain text for
 * commands. No state is kept between calls, so a change such as a removed shortcut shows up only
 * when the list is fetched again.
 */
#include "nas_sdk/api/misc.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasMisc::Plain;

QCoro::Task<SdkResponse<SdkSimpleSystemStatus>> NasMisc::getSimpleSystemStatus(QString serial, QString server)
{
    // The serial is attached as custom authorization, which is what lets the call work without a
    // session. An empty server leaves the bare path, so the request goes where the other calls go.
    return nasCall<SdkSimpleSystemStatus>(
        NasRequest::get(server + u"/misc/getSimpleSystemStatus"_s).with(NasOption::customAuth(serial)));
}

QCoro::Task<SdkResponse<SdkSystemStatus>> NasMisc::getSystemStatus()
{
    return nasCall<SdkSystemStatus>(NasRequest::get(u"/misc/getSystemStatus"_s));
}

QCoro::Task<SdkResponse<SdkPerformanceParameters>> NasMisc::getPerformanceParameters()
{
    return nasCall<SdkPerformanceParameters>(NasRequest::get(u"/misc/getPerformanceParameters"_s));
}

QCoro::Task<SdkResponse<SdkHardwareInfo>> NasMisc::getHardwareInfo()
{
    return nasCall<SdkHardwareInfo>(NasRequest::get(u"/misc/getHardwareInfo"_s));
}

QCoro::Task<SdkResponse<SdkDevInfoList>> NasMisc::getUnitStatus()
{
    return nasCall<SdkDevInfoList>(NasRequest::get(u"/misc/getUnitStatus"_s));
}

QCoro::Task<Plain> NasMisc::setUnitStatus(std::optional<qint64> light, std::optional<qint64> fan_auto,
                                          std::optional<qint64> disk_sleep)
{
    // Unset values are left out, so those settings are not mentioned to the device. Passing only
    // light = 1 sends {"light": 1}. A value of 0 is set, not absent, and is sent.
    return nasCall<QString>(NasRequest::postJson(
        u"/misc/setUnitStatus"_s,
        withoutAbsent({{"light", light}, {"fan_auto", fan_auto}, {"disk_sleep", disk_sleep}})));
}

QCoro::Task<Plain> NasMisc::nasReboot()
{
    // A POST without a body: the path alone carries the command.
    return nasCall<QString>(bodilessRequest("POST", u"/misc/nasReboot"_s));
}

QCoro::Task<Plain> NasMisc::shutdown()
{
    // The path says nasShutdown, unlike the method name.
    return nasCall<QString>(bodilessRequest("POST", u"/misc/nasShutdown"_s));
}

QCoro::Task<SdkResponse<QList<SdkMessageList>>> NasMisc::getMessageList()
{
    // Asks for one very large page starting at 0 in place of paging, so a single reply brings up
    // to 99999 messages.
    return nasCall<QList<SdkMessageList>>(
        NasRequest::get(u"/misc/getMessageList"_s, {{u"page"_s, u"0"_s}, {u"size"_s, u"99999"_s}}),
        SdkMessageList::getMessageListList);
}

QCoro::Task<SdkResponse<SdkTotalList<SdkRecentHistoryItem>>> NasMisc::getHistory(qint64 page, qint64 size)
{
    // Both films and pictures are covered by type "all"; the two add methods below store them
    // under separate types.
    return nasCall<SdkTotalList<SdkRecentHistoryItem>>(NasRequest::get(
        u"/misc/getHistory"_s, {{u"type"_s, u"all"_s}, {u"page"_s, QString::number(page)}, {u"size"_s, QString::number(size)}}));
}

QCoro::Task<Plain> NasMisc::addFilmToHistory(qint64 duration, QString absolutePath, qint64 pos, QString uname)
{
    // The owner goes out as path_uname, next to the path it belongs to. Both add methods share one
    // address, and type tells the device which fields to expect.
    return nasCall<QString>(NasRequest::postJson(u"/misc/addToHistory"_s, Json{{"type", "film"},
                                                                               {"path_uname", uname},
                                                                               {"absolute_path", absolutePath},
                                                                               {"pos", pos},
                                                                               {"duration", duration}}));
}

QCoro::Task<Plain> NasMisc::addPicToHistory(QList<SdkRecentHistoryPicture> pictures)
{
    // Starts as an explicit array, so an empty picture list is sent as [] and not as null.
    Json list = Json::array();
    for (const SdkRecentHistoryPicture &picture : pictures)
        list.push_back(picture.toJson());
    // The list is moved into the body, so it must not be used after this.
    return nasCall<QString>(
        NasRequest::postJson(u"/misc/addToHistory"_s, Json{{"type", "picture"}, {"pictureL", std::move(list)}}));
}

QCoro::Task<Plain> NasMisc::removeFromHistory(QList<qint64> historyIds)
{
    // Takes the ids of history entries, not file paths.
    return nasCall<QString>(NasRequest::postJson(u"/misc/removeFromHistory"_s, Json{{"history_idL", jsonList(historyIds)}}));
}

QCoro::Task<Plain> NasMisc::clearHistory()
{
    // This is a GET although it changes data, so it must not be repeated or prefetched like a
    // plain read.
    return nasCall<QString>(NasRequest::get(u"/misc/clearHistory"_s));
}

QCoro::Task<SdkResponse<SdkTotalList<SdkShortcutItem>>> NasMisc::getAllShortcut()
{
    return nasCall<SdkTotalList<SdkShortcutItem>>(NasRequest::get(u"/misc/getAllShortcut"_s));
}

QCoro::Task<Plain> NasMisc::addToShortcut(QString uname, QString path)
{
    return nasCall<QString>(NasRequest::postJson(u"/misc/addToShortcut"_s, Json{{"uname", uname}, {"path", path}}));
}

QCoro::Task<Plain> NasMisc::removeFromShortcut(QList<qint64> shortcutIds)
{
    // Removal goes by shortcut id, while addToShortcut takes owner and path; the ids have to come
    // from the device.
    return nasCall<QString>(
        NasRequest::postJson(u"/misc/removeFromShortcut"_s, Json{{"shortcut_idL", jsonList(shortcutIds)}}));
}

QCoro::Task<Plain> NasMisc::addDualDir(QString path)
{
    return nasCall<QString>(NasRequest::postJson(u"/misc/addDualDir"_s, Json{{"path", path}}));
}

QCoro::Task<Plain> NasMisc::removeDualDir(QString path)
{
    // The key here is absolute_path, while addDualDir sends path. The two bodies are not
    // interchangeable.
    return nasCall<QString>(NasRequest::postJson(u"/misc/removeDualDir"_s, Json{{"absolute_path", path}}));
}
