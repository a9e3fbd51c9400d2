// Every call of the device API groups as the fake device receives it (method,
// path, query and body bytes in order) and the model decoded from its answer.
#include "nas_sdk/api/aria2.h"
#include "nas_sdk/api/dcim.h"
#include "nas_sdk/api/es.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/m3u8.h"
#include "nas_sdk/api/media.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/api/recycle.h"
#include "nas_sdk/api/share.h"
#include "nas_sdk/api/strategy.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/api/task.h"
#include "nas_sdk/api/usb.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "signed_in_device_test.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A call reduced to a text of its decoded result.
using TextCall = std::function<QCoro::Task<QString>()>;

template <class MakeTask, class Describe>
TextCall call(MakeTask makeTask, Describe describe)
{
    return [makeTask, describe]() -> QCoro::Task<QString> { co_return describe(co_await makeTask()); };
}

// "ok" or "failed(<msg>)", then the details.
template <class T>
QString envelope(const SdkResponse<T> &reply, const QString &details = {})
{
    const QString head = reply.status() ? u"ok"_s : u"failed("_s + reply.msg() + u')';
    return details.isEmpty() ? head : head + u' ' + details;
}

// The reply's status alone.
const auto plain = [](const auto &reply) { return envelope(reply); };

template <class Items, class Text>
QString joined(const Items &items, Text text)
{
    QStringList parts;
    for (const auto &item : items)
        parts.append(text(item));
    return parts.join(u',');
}

struct Row
{
    const char *name;
    TextCall call;
    QByteArray method;
    QString path;
    QByteArray query; // the call's own keys, before the session keys
    QByteArray body;
    QString decoded;
    Session session = Session::added;
};

class CallGroups : public SignedInDeviceTest
{
protected:
    void check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            server().log().clear();
            const QString decoded = await(row.call());
            expectOneRequest(row.path, row.method, row.query, row.body, row.session);
            EXPECT_EQ(decoded, row.decoded);
        }
    }
};

SdkFileItem fileItem(const char *owner, const char *path)
{
    return SdkFileItem(Json{{"uname", owner}, {"absolute_path", path}});
}

TEST_F(CallGroups, Misc)
{
    const QString serial = device().state().serial();
    check({
        {"getSimpleSystemStatus",
         call([serial] { return NasMisc::getSimpleSystemStatus(serial); },
              [](const auto &r) { return envelope(r, r.data().nasSN + u' ' + r.data().adminPhone); }),
         "GET", u"/hollvue/misc/getSimpleSystemStatus"_s, "nas=" + serial.toLatin1(), "",
         u"ok FAKENAS0001 13900000001"_s, Session::notSent},
        {"getSystemStatus", call(NasMisc::getSystemStatus, [](const auto &r) {
             return envelope(r, QString::number(r.data().uptimeTotalSeconds));
         }),
         "GET", u"/hollvue/misc/getSystemStatus"_s, "", "", u"ok 90061"_s},
        {"getPerformanceParameters", call(NasMisc::getPerformanceParameters, [](const auto &r) {
             return envelope(r, QString::number(r.data().cpu_percent_idle()));
         }),
         "GET", u"/hollvue/misc/getPerformanceParameters"_s, "", "", u"ok 87.5"_s},
        {"getHardwareInfo", call(NasMisc::getHardwareInfo, [](const auto &r) {
             return envelope(r, joined(r.data().info(), [](const auto &p) { return p.first + u'=' + p.second; }));
         }),
         "GET", u"/hollvue/misc/getHardwareInfo"_s, "", "", u"ok CPU=4 cores,RAM=4 GB,LAN=2.5 Gbps"_s},
        {"setUnitStatus without keys", call([] { return NasMisc::setUnitStatus(); }, plain), "POST",
         u"/hollvue/misc/setUnitStatus"_s, "", "{}", u"ok"_s},
        {"setUnitStatus disk_sleep", call([] { return NasMisc::setUnitStatus(std::nullopt, std::nullopt, 10); }, plain),
         "POST", u"/hollvue/misc/setUnitStatus"_s, "", R"({"disk_sleep":10})", u"ok"_s},
        {"getUnitStatus", call(NasMisc::getUnitStatus, [](const auto &r) {
             return envelope(r, u"%1 %2 %3"_s.arg(r.data().light()).arg(r.data().fanAuto()).arg(r.data().diskSleep()));
         }),
         "GET", u"/hollvue/misc/getUnitStatus"_s, "", "", u"ok 1 0 10"_s},
        {"nasReboot", call(NasMisc::nasReboot, plain), "POST", u"/hollvue/misc/nasReboot"_s, "", "", u"ok"_s},
        {"shutdown", call(NasMisc::shutdown, plain), "POST", u"/hollvue/misc/nasShutdown"_s, "", "", u"ok"_s},
        {"getMessageList", call(NasMisc::getMessageList, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const auto &m) { return m.title(); }));
         }),
         "GET", u"/hollvue/misc/getMessageList"_s, "page=0&size=99999", "", u"ok Disk check"_s},
        {"clearHistory", call(NasMisc::clearHistory, plain), "GET", u"/hollvue/misc/clearHistory"_s, "", "", u"ok"_s},
        {"addFilmToHistory", call([] { return NasMisc::addFilmToHistory(5400, u"/Movies/film.mp4"_s, 120, u"U1000"_s); },
                                  plain),
         "POST", u"/hollvue/misc/addToHistory"_s, "",
         R"({"type":"film","path_uname":"U1000","absolute_path":"/Movies/film.mp4","pos":120,"duration":5400})",
         u"ok"_s},
        {"addPicToHistory",
         call([] { return NasMisc::addPicToHistory({SdkRecentHistoryPicture::create(u"U1000"_s, u"/Photos/a.jpg"_s, false)}); },
              plain),
         "POST", u"/hollvue/misc/addToHistory"_s, "",
         R"({"type":"picture","pictureL":[{"path_uname":"U1000","absolute_path":"/Photos/a.jpg","has_livp":false}]})",
         u"ok"_s},
        {"getHistory", call([] { return NasMisc::getHistory(0, 20); }, [](const auto &r) {
             return envelope(r, joined(r.data().list(), [](const SdkRecentHistoryItem &item) {
                                 return QString::number(item.type()) + u':'
                                     + (item.type() == 4 ? item.pictureL().first().absolutePath() : item.absolutePath());
                             }));
         }),
         "GET", u"/hollvue/misc/getHistory"_s, "type=all&page=0&size=20", "", u"ok 4:/Photos/a.jpg,5:/Movies/film.mp4"_s},
        {"removeFromHistory", call([] { return NasMisc::removeFromHistory({1, 2}); }, plain), "POST",
         u"/hollvue/misc/removeFromHistory"_s, "", R"({"history_idL":[1,2]})", u"ok"_s},
        {"addToShortcut", call([] { return NasMisc::addToShortcut(u"U1000"_s, u"/Photos"_s); }, plain), "POST",
         u"/hollvue/misc/addToShortcut"_s, "", R"({"uname":"U1000","path":"/Photos"})", u"ok"_s},
        {"getAllShortcut", call(NasMisc::getAllShortcut, [](const auto &r) {
             return envelope(r, joined(r.data().list(), [](const SdkShortcutItem &s) {
                                 return s.uname() + s.absolutePath() + (s.isFile() ? u" file"_s : u" folder"_s);
                             }));
         }),
         "GET", u"/hollvue/misc/getAllShortcut"_s, "", "", u"ok U1000/Photos folder"_s},
        {"removeFromShortcut", call([] { return NasMisc::removeFromShortcut({7}); }, plain), "POST",
         u"/hollvue/misc/removeFromShortcut"_s, "", R"({"shortcut_idL":[7]})", u"ok"_s},
        {"addDualDir", call([] { return NasMisc::addDualDir(u"/Photos"_s); }, plain), "POST",
         u"/hollvue/misc/addDualDir"_s, "", R"({"path":"/Photos"})", u"ok"_s},
        {"removeDualDir", call([] { return NasMisc::removeDualDir(u"/Photos"_s); }, plain), "POST",
         u"/hollvue/misc/removeDualDir"_s, "", R"({"absolute_path":"/Photos"})", u"ok"_s},
    });
}

TEST_F(CallGroups, MediaAndAlbum)
{
    check({
        {"getAlbumSlimAll",
         call([] { return NasDcim::getAlbumSlimAll(u"ALL"_s, u"ALL"_s); },
              [](const auto &r) { return envelope(r, joined(r.data(), [](const auto &p) { return p.absolutePath(); })); }),
         "GET", u"/hollvue/dcim/getAlbumSlimAll"_s, "model=ALL&ftype=ALL&expand=1", "",
         u"ok /Movies/film.mp4,/Photos/a.jpg,/Photos/b.jpg"_s},
        {"getAlbumSlimAll with size",
         call([] { return NasDcim::getAlbumSlimAll(u"VIDEO"_s, u"ALL"_s, 1); },
              [](const auto &r) {
                  return envelope(r, joined(r.data(), [](const auto &p) {
                                      return p.title() + u' ' + QString::number(p.duration().count());
                                  }));
              }),
         "GET", u"/hollvue/dcim/getAlbumSlimAll"_s, "model=ALL&size=1&ftype=VIDEO&expand=1", "", u"ok film.mp4 61"_s},
        {"getPlayInfo",
         call([] { return NasMedia::getPlayInfo(fileItem("U1000", "/Movies/film.mp4").playInfoPath()); },
              [](const auto &r) {
                  return envelope(r, joined(r.data().plist(), [](const auto &q) { return q.title() + q.url(); }));
              }),
         "GET", u"/hollvue/media/play/U1000/Movies/film.mp4/index.list"_s, "caps=demin10X&ffmode=3", "",
         u"ok 原画?caps=demax&ffmode=3,720P?q=720"_s},
        {"getPlayInfo of a missing file",
         call([] { return NasMedia::getPlayInfo(fileItem("U1000", "/Movies/gone.mp4").playInfoPath()); },
              [](const auto &r) { return envelope(r, QString::number(r.data().plist().size())); }),
         "GET", u"/hollvue/media/play/U1000/Movies/gone.mp4/index.list"_s, "caps=demin10X&ffmode=3", "",
         u"failed(MSG_NOTFOUND) 0"_s},
        {"stop",
         call([] { return NasMedia::stop(fileItem("U1000", "/Movies/film.mp4").stopPath()); },
              [](const auto &r) { return envelope(r, QString::fromUtf8(r.data())); }),
         "GET", u"/hollvue/media/play/U1000/Movies/film.mp4/index.stop"_s, "", "", u"ok stopped"_s},
    });
}

TEST_F(CallGroups, MovieWall)
{
    const auto films = [](const auto &r) {
        return envelope(r, joined(r.data(), [](const SdkFilmsDetailList &f) {
                            return QString::number(f.file_id()) + u'/' + QString::number(f.favorite());
                        }));
    };
    check({
        {"getFilmList", call([] { return NasPoster::getFilmList(0, 13); }, [](const auto &r) {
             return envelope(r, QString::number(r.data().tcount()) + u' ' + QString::number(r.data().files().size()));
         }),
         "POST", u"/hollvue/moviewall/getFilmList"_s, "", R"({"page":0,"size":13})", u"ok 3 3"_s},
        {"handleFavorite", call([] { return NasPoster::handleFavorite({2}, u"add"_s); }, plain), "POST",
         u"/hollvue/moviewall/handleFavorite"_s, "", R"({"file_idL":[2],"action":"add"})", u"ok"_s},
        {"getFilmList of favourites watched",
         call([] { return NasPoster::getFilmList(0, 20, {.favorite = 1, .play_history = true}); },
              [](const auto &r) { return envelope(r, QString::number(r.data().files().first().fileId())); }),
         "POST", u"/hollvue/moviewall/getFilmList"_s, "", R"({"page":0,"size":20,"favorite":1,"play_history":true})",
         u"ok 2"_s},
        {"getFilmsDetail", call([] { return NasPoster::getFilmsDetail({1, 2}); }, films), "POST",
         u"/hollvue/moviewall/getFilmsDetail"_s, "", R"({"file_idL":[1,2]})", u"ok 1/0,2/1"_s},
        {"getPackInfoList", call([] { return NasPoster::getPackInfoList(10); }, films), "POST",
         u"/hollvue/moviewall/getPackInfo"_s, "", R"({"pack_id":10})", u"ok 11/0,12/0"_s},
        {"getTagList", call(NasPoster::getTagList, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const auto &t) { return t.name(); }));
         }),
         "GET", u"/hollvue/moviewall/getTagList"_s, "", "", u"ok Drama,4K"_s},
        {"getFilmMetaData", call([] { return NasPoster::getFilmMetaData(u"/Movies/film1.mp4"_s); }, [](const auto &r) {
             const SdkMetaData meta = r.data().metadata();
             return envelope(r, meta.format().duration() + u' '
                                    + joined(meta.streams(), [](const auto &s) { return s.codec_type(); }));
         }),
         "POST", u"/hollvue/moviewall/getFilmMetaData"_s, "", R"({"absolute_path":"/Movies/film1.mp4"})",
         u"ok 5400.000000 video,audio"_s},
        {"saveProgress", call([] { return NasPoster::saveProgress(u"/Movies/film1.mp4"_s, 300); }, plain), "POST",
         u"/hollvue/moviewall/saveProgress"_s, "", R"({"absolute_path":"/Movies/film1.mp4","play_pos":300})", u"ok"_s},
        {"startScrape local",
         call([] { return NasPoster::startScrape(u"/Movies"_s, u"local"_s, u"CN"_s); }, plain), "POST",
         u"/hollvue/moviewall/startScrape"_s, "",
         R"({"absolute_path":"/Movies","storage_type":"local","force":0,"language":"CN"})", u"ok"_s},
        {"startScrape cloud",
         call([] { return NasPoster::startScrape(u"/Films"_s, u"Mobile139"_s, u"EN"_s, u"13900000001"_s, u"Films"_s); },
              plain),
         "POST", u"/hollvue/moviewall/startScrape"_s, "",
         R"({"absolute_path":"/Films","storage_type":"Mobile139","storage_user":"13900000001","name":"Films","force":0,"language":"EN"})",
         u"ok"_s},
        {"getScrapeList", call(NasPoster::getScrapeList, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const auto &s) { return s.absolute_path() + u':' + s.storageType(); }));
         }),
         "GET", u"/hollvue/moviewall/getScrapeList"_s, "", "", u"ok /Movies:local,/Films:Mobile139"_s},
        {"checkScrape", call(NasPoster::checkScrape, plain), "POST", u"/hollvue/moviewall/checkScrape"_s, "",
         R"({"task_idL":[]})", u"ok"_s},
        {"removeScrape", call([] { return NasPoster::removeScrape({999}); }, plain), "POST",
         u"/hollvue/moviewall/removeScrape"_s, "", R"({"task_idL":[999]})", u"ok"_s},
    });
}

TEST_F(CallGroups, Cloud)
{
    const auto tasks = [](const auto &r) {
        return envelope(r, joined(r.data().list(), [](const SdkPanTaskList &t) { return t.dstPath(); }));
    };
    // The device's demo login page, on the address the client called.
    const QString loginPage = u"http://"_s + ConnectedSdk::instance().wiredUri().authority() + u"/panlogin/mobile139"_s;
    check({
        {"getLoginUrl", call([] { return NasCloud::getLoginUrl(u"Mobile139"_s); }, [](const auto &r) {
             return envelope(r, r.data().loginUrl() + u' ' + r.data().uuid());
         }),
         "GET", u"/hollvue/pan/getLoginUrl"_s, "panType=Mobile139", "",
         u"ok "_s + loginPage + u" uuid-Mobile139"_s},
        {"panInit of Mobile139", call([] { return NasCloud::panInit(u"Mobile139"_s, {}, u"uuid-1"_s); }, plain), "POST",
         u"/hollvue/pan/panInit"_s, "", R"({"panType":"Mobile139","uuid":"uuid-1"})", u"ok"_s},
        {"panInit of Baidu", call([] { return NasCloud::panInit(u"Baidu"_s, u"token"_s); }, plain), "POST",
         u"/hollvue/pan/panInit"_s, "", R"({"panType":"Baidu","access_token":"token"})", u"ok"_s},
        {"panInit without keys", call([] { return NasCloud::panInit(u"Baidu"_s); }, plain), "POST",
         u"/hollvue/pan/panInit"_s, "", R"({"panType":"Baidu"})", u"failed(MSG_INVALID_PARAMETER)"_s},
        {"getUserInfo", call([] { return NasCloud::getUserInfo(u"Baidu"_s); },
                             [](const auto &r) { return envelope(r, r.data().baiduName()); }),
         "GET", u"/hollvue/pan/getUserInfo"_s, "panType=Baidu", "", u"ok baidu-user"_s},
        {"getBoundPanList", call(NasCloud::getBoundPanList, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const auto &p) { return p.panType(); }));
         }),
         "GET", u"/hollvue/pan/panList"_s, "", "", u"ok Baidu,Mobile139"_s},
        {"getDirList", call([] { return NasCloud::getDirList(u"/"_s, u"Mobile139"_s, 0); }, [](const auto &r) {
             return envelope(r, joined(r.data().list(), [](const SdkPanListData &e) {
                                 return e.getString("file_name") + (e.isFolder() ? u"/"_s : u""_s);
                             }));
         }),
         "POST", u"/hollvue/pan/getDirList"_s, "panType=Mobile139", R"({"page":0,"size":100,"dir":"/"})",
         u"ok Films/,Photos/,Reading list.pdf,Budget 2024.xlsx"_s},
        {"getFileInfo", call([] { return NasCloud::getFileInfo(u"1002"_s); },
                             [](const auto &r) { return envelope(r, r.data().presentURL()); }),
         "POST", u"/hollvue/pan/getFileInfo"_s, "panType=Mobile139", R"({"fs_id":"1002"})",
         u"ok https://cloud.example/stream/1002"_s},
        {"createDownloadTask",
         call([] { return NasCloud::createDownloadTask(u"/Downloads"_s, u"Mobile139"_s,
                                                       {PathInfoL{u"1002"_s, 0, u"/a.mp4"_s, u"a.mp4"_s, 1048576}}); },
              plain),
         "POST", u"/hollvue/pan/createDownloadTask"_s, "panType=Mobile139",
         R"({"dst_dir":"/Downloads","pathInfoL":[{"fs_id":"1002","isdir":0,"path":"/a.mp4","file_name":"a.mp4","file_size":1048576}]})",
         u"ok"_s},
        {"getTaskList", call([] { return NasCloud::getTaskList(0, u"Mobile139"_s, u"Active"_s); }, tasks), "GET",
         u"/hollvue/pan/getTaskList"_s, "status=Active&panType=Mobile139&size=100&page=0", "",
         u"ok /Downloads/a.mp4"_s},
        {"getGlobalInfo", call([] { return NasCloud::getGlobalInfo(u"U1000"_s); }, [](const auto &r) {
             return envelope(r, QString::number(r.data().mobile139Data().runningNum()) + u' '
                                    + QString::number(r.data().panTaskNum()));
         }),
         "GET", u"/hollvue/pan/getGlobalInfo"_s, "uname=U1000", "", u"ok 1 1"_s},
        {"stopTasks of all", call([] { return NasCloud::stopTasks(u"Mobile139"_s, {}, true); }, plain), "POST",
         u"/hollvue/pan/stopTasks"_s, "", R"({"task_idL":[],"allWaitingTasks":true,"panType":"Mobile139"})", u"ok"_s},
        {"getTaskList of stopped", call([] { return NasCloud::getTaskList(0, u"Mobile139"_s, u"Stopped"_s); }, tasks),
         "GET", u"/hollvue/pan/getTaskList"_s, "status=Stopped&panType=Mobile139&size=100&page=0", "",
         u"ok /Downloads/a.mp4"_s},
        {"startTasks", call([] { return NasCloud::startTasks(u"Mobile139"_s, {5}); }, plain), "POST",
         u"/hollvue/pan/startTasks"_s, "",
         R"({"task_idL":[5],"panType":"Mobile139","allStoppedTasks":false,"allFailedTasks":false})", u"ok"_s},
        {"removeTasks", call([] { return NasCloud::removeTasks(u"Mobile139"_s, {}, {.allRunningTasks = true, .allWaitingTasks = true}); },
                             plain),
         "POST", u"/hollvue/pan/removeTasks"_s, "",
         R"({"task_idL":[],"panType":"Mobile139","allRunningTasks":true,"allWaitingTasks":true,"allStoppedTasks":false,"allFailedTasks":false,"allFinishedTasks":false})",
         u"ok"_s},
        {"panLogout", call([] { return NasCloud::panLogout(u"Baidu"_s); }, plain), "POST", u"/hollvue/pan/panLogout"_s,
         "", R"({"panType":"Baidu"})", u"ok"_s},
        {"clearTakes", call([] { return NasCloud::clearTakes(u"Mobile139"_s); }, plain), "POST",
         u"/hollvue/pan/clearTasks"_s, "", R"({"panType":"Mobile139"})", u"ok"_s},
    });
}

TEST_F(CallGroups, Aria2)
{
    const auto list = [](const auto &r) {
        return envelope(r, joined(r.data().list(), [](const SdkAria2ListItem &t) { return t.status(); }) + u' '
                               + QString::number(r.data().result().numActive()));
    };
    check({
        {"createTasks", call([] { return NasAria2::createTasks(u"U1000"_s, {u"http://files.example/a.iso"_s, u"ftp:x"_s}); },
                             [](const auto &r) {
                                 return envelope(r, joined(r.data(), [](const auto &t) {
                                                     return t.id().isEmpty() ? t.error().message() : u"id"_s;
                                                 }));
                             }),
         "POST", u"/hollvue/aria2/createTasks"_s, "",
         R"({"uname":"U1000","uris":["http://files.example/a.iso","ftp:x"]})", u"ok id,unsupported link"_s},
        {"getAria2List", call([] { return NasAria2::getAria2List(u"active"_s); }, list), "GET",
         u"/hollvue/aria2/getList"_s, "page=0&size=9999&type=active", "", u"ok active 1"_s},
        {"pauseAll", call(NasAria2::pauseAll, plain), "GET", u"/hollvue/aria2/pauseAll"_s, "", "", u"ok"_s},
        {"unpauseAll", call(NasAria2::unpauseAll, plain), "GET", u"/hollvue/aria2/unpauseAll"_s, "", "", u"ok"_s},
        {"pause", call([] { return NasAria2::pause(u"g1"_s); }, plain), "GET", u"/hollvue/aria2/pause"_s, "gid=g1", "",
         u"failed(MSG_NOTFOUND)"_s},
        {"unpause", call([] { return NasAria2::unpause(u"g1"_s); }, plain), "GET", u"/hollvue/aria2/unpause"_s,
         "gid=g1", "", u"failed(MSG_NOTFOUND)"_s},
        {"remove", call([] { return NasAria2::remove(u"g1"_s); }, plain), "GET", u"/hollvue/aria2/remove"_s, "gid=g1",
         "", u"failed(MSG_NOTFOUND)"_s},
        {"retryDownloadTask", call([] { return NasAria2::retryDownloadTask(u"U1000"_s, u"g1"_s); },
                                   [](const auto &r) { return envelope(r, r.data().taskId()); }),
         "POST", u"/hollvue/aria2/retryDownloadTask"_s, "", R"({"uname":"U1000","gid":"g1"})", u"ok g1"_s},
        {"createPikpakTask magnet", call([] { return NasAria2::createPikpakTask(u"U1000"_s, u"magnet:?xt=1"_s); }, plain),
         "POST", u"/hollvue/aria2/createPikPakTasks"_s, "", R"({"uname":"U1000","dlink":"magnet:?xt=1","force":false})",
         u"ok"_s},
        {"createPikpakTask again", call([] { return NasAria2::createPikpakTask(u"U1000"_s, u"magnet:?xt=1"_s); },
                                        [](const auto &r) { return r.msg(); }),
         "POST", u"/hollvue/aria2/createPikPakTasks"_s, "", R"({"uname":"U1000","dlink":"magnet:?xt=1","force":false})",
         u"task already created"_s},
        {"createPikpakTask torrent",
         call([] { return NasAria2::createPikpakTask(u"U1000"_s, std::nullopt, u"ZDg6YW5ub3VuY2U="_s, true); }, plain),
         "POST", u"/hollvue/aria2/createPikPakTasks"_s, "",
         R"({"uname":"U1000","torrents_base64":"ZDg6YW5ub3VuY2U=","force":true})", u"ok"_s},
        {"removeDownloadResult", call([] { return NasAria2::removeDownloadResult(u"g1"_s); }, plain), "GET",
         u"/hollvue/aria2/removeDownloadResult"_s, "gid=g1", "", u"ok"_s},
        {"purgeDownloadResult", call(NasAria2::purgeDownloadResult, plain), "GET",
         u"/hollvue/aria2/purgeDownloadResult"_s, "", "", u"ok"_s},
    });
}

TEST_F(CallGroups, Sync)
{
    const auto folders = [](const auto &r) {
        return envelope(r, joined(r.data(), [](const SdkVerySyncListItem &f) {
                            return f.id() + u':' + f.path() + (f.paused() ? u" paused"_s : u""_s);
                        }));
    };
    check({
        {"createSecret", call(NasSync::createSecret, [](const auto &r) {
             return envelope(r, r.data().id().left(5) + u' ' + r.data().readOnlySecret().left(1));
         }),
         "GET", u"/hollvue/verysync/rest/localapi/secret"_s, "", "", u"ok fold- R"_s},
        {"checkSecret", call([] { return NasSync::checkSecret(u"R42"_s); },
                             [](const auto &r) { return envelope(r, r.data().validate() ? r.data().id() : u"invalid"_s); }),
         "GET", u"/hollvue/verysync/rest/localapi/secret/check"_s, "key=R42", "", u"ok invalid"_s},
        {"createSyncFoldersList",
         call([] { return NasSync::createSyncFoldersList({SyncFolderItem::create(u"f1"_s, u"/Photos"_s, u"R1"_s, u"W1"_s)},
                                                         u"from"_s); },
              plain),
         "PUT", u"/hollvue/verysync/rest/localapi/config/folders"_s, "fromto=from",
         R"([{"id":"f1","path":"/Photos","paused":false,"readOnlySecret":"R1","readWriteSecret":"W1","selectiveEnabled":false}])",
         u"ok"_s},
        {"updateSyncFolder", call([] { return NasSync::updateSyncFolder(u"f1"_s, true); }, plain), "PATCH",
         u"/hollvue/verysync/rest/localapi/config/folders/f1"_s, "", R"({"paused":true})", u"ok"_s},
        {"getVerySyncFolders", call(NasSync::getVerySyncFolders, folders), "GET",
         u"/hollvue/verysync/rest/localapi/config/folders"_s, "", "", u"ok f1:/Photos paused"_s},
        {"getVerySyncSummary", call(NasSync::getVerySyncSummary, [](const auto &r) {
             return envelope(r, joined(r.data().items, [](const auto &s) { return s.id() + u':' + s.state(); }));
         }),
         "GET", u"/hollvue/verysync/rest/localapi/folders/summary"_s, "", "", u"ok f1:idle"_s},
        {"getVerySyncProgressData", call(NasSync::getVerySyncProgressData, [](const auto &r) {
             return envelope(r, joined(r.data().items, [](const auto &s) { return s.id() + u':' + QString::number(s.sending()); }));
         }),
         "GET", u"/hollvue/verysync/rest/localapi/stats/folder"_s, "", "", u"ok f1:0"_s},
        {"getGlobalEventsList", call(NasSync::getGlobalEventsList, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const auto &e) {
                                 return e.type() + u' ' + e.childData().folder() + u' ' + QString::number(e.childData().total());
                             }));
         }),
         "GET", u"/hollvue/verysync/rest/localapi/events"_s, "since=0&limit=30&timeout=30", "",
         u"ok FolderScanProgress f1 0"_s},
        {"getVerySyncSystemConnections", call(NasSync::getVerySyncSystemConnections, [](const auto &r) {
             return envelope(r, joined(r.data().connections().items, [](const auto &c) { return c.id() + u' ' + c.address(); }));
         }),
         "GET", u"/hollvue/verysync/rest/localapi/system/connections"_s, "", "", u"ok PEER-1 127.0.0.9:22330"_s},
        {"getVerySyncOtherSystemConnections", call([] { return NasSync::getVerySyncOtherSystemConnections(u"f1"_s); },
                                                   [](const auto &r) {
                                                       return envelope(r, joined(r.data().items, [](const auto &c) {
                                                                           return c.id() + u' ' + c.type();
                                                                       }));
                                                   }),
         "GET", u"/hollvue/verysync/rest/localapi/folder/completion"_s, "folder=f1", "", u"ok"_s},
        {"deleteSyncFolders", call([] { return NasSync::deleteSyncFolders(u"f1"_s); }, plain), "DELETE",
         u"/hollvue/verysync/rest/localapi/config/folders/f1"_s, "", "", u"ok"_s},
        {"getVerySyncFolders after delete", call(NasSync::getVerySyncFolders, folders), "GET",
         u"/hollvue/verysync/rest/localapi/config/folders"_s, "", "", u"ok"_s},
    });
}

TEST_F(CallGroups, Files)
{
    const auto names = [](const auto &r) {
        return envelope(r, joined(r.data(), [](const SdkFileItem &f) { return f.fileName(); }));
    };
    const auto task = [](const auto &r) {
        return envelope(r, r.data().taskId().isEmpty() ? u"no task"_s : u"task"_s);
    };
    check({
        {"fileGet", call([] { return NasFS::fileGet(u"/Photos"_s); }, names), "GET", u"/hollvue/fs/file/Photos"_s,
         "page=0&size=100&ftype=ALL", "", u"ok a.jpg,b.jpg"_s},
        {"fileGet of an owner's space", call([] { return NasFS::fileGet(u"/Photos"_s, u"U1000"_s, 0, 1); }, names),
         "GET", u"/hollvue/fs/file/U1000/Photos"_s, "page=0&size=1&ftype=ALL", "", u"ok a.jpg"_s},
        {"fileInfo", call([] { return NasFS::fileInfo(u"/Documents/readme.txt"_s, u"U1000"_s); },
                          [](const auto &r) { return envelope(r, r.data().fileName() + u' ' + r.data().getString("file_size")); }),
         "GET", u"/hollvue/fs/finfo/U1000/Documents/readme.txt"_s, "uname=U1000", "", u"ok readme.txt 22"_s},
        {"getRemoteFileLength", call([] { return NasFS::getRemoteFileLength(u"/Photos/a.jpg"_s); },
                                     [](const auto &length) { return length ? QString::number(*length) : u"null"_s; }),
         "HEAD", u"/hollvue/fs/file/Photos/a.jpg"_s, "", "", u"2048"_s},
        {"fileListExist", call([] { return NasFS::fileListExist({u"/Photos/a.jpg"_s, u"/nope"_s}); },
                               [](const auto &r) { return envelope(r, jsonDump(r.data().infoM())); }),
         "POST", u"/hollvue/fs/fileListExist"_s, "", R"({"fileL":["/Photos/a.jpg","/nope"]})",
         u"ok {\"/Photos/a.jpg\":1,\"/nope\":0}"_s},
        {"createDir", call([] { return NasFS::createDir(u"/New"_s); }, plain), "POST", u"/hollvue/fs/mkdir"_s, "",
         R"({"path":"/New"})", u"ok"_s},
        {"copy", call([] { return NasFS::copy(u"/New"_s, {u"/Photos/a.jpg"_s}); }, task), "POST", u"/hollvue/fs/cp"_s,
         "", R"({"dst_dir":"/New","pathL":["/Photos/a.jpg"]})", u"ok task"_s},
        {"copy onto an existing file", call([] { return NasFS::copy(u"/New"_s, {u"/Photos/a.jpg"_s}); },
                                            [](const auto &r) { return envelope(r, QString::number(r.data().duplicationNum())); }),
         "POST", u"/hollvue/fs/cp"_s, "", R"({"dst_dir":"/New","pathL":["/Photos/a.jpg"]})",
         u"failed(MSG_NEED_CONFIRM) 1"_s},
        {"copy with answer and owner",
         call([] { return NasFS::copy(u"/New"_s, {u"/Photos/a.jpg"_s}, FileOperation::override, u"U1000"_s); }, task),
         "POST", u"/hollvue/fs/cp"_s, "",
         R"({"src_uname":"U1000","dst_dir":"/New","pathL":["/Photos/a.jpg"],"duplication_op":"OVERRIDE"})",
         u"ok task"_s},
        {"move", call([] { return NasFS::move(u"/New"_s, {u"/Photos/b.jpg"_s}, FileOperation::skip); }, task), "POST",
         u"/hollvue/fs/mv"_s, "", R"({"dst_dir":"/New","pathL":["/Photos/b.jpg"],"duplication_op":"SKIP"})",
         u"ok task"_s},
        {"rename", call([] { return NasFS::rename(u"/New/b.jpg"_s, u"c.jpg"_s); }, plain), "POST",
         u"/hollvue/fs/rename"_s, "", R"({"path":"/New/b.jpg","new_name":"c.jpg"})", u"ok"_s},
        {"fileGet after the changes", call([] { return NasFS::fileGet(u"/New"_s); }, names), "GET",
         u"/hollvue/fs/file/New"_s, "page=0&size=100&ftype=ALL", "", u"ok a.jpg,c.jpg"_s},
        {"getFileListWithExclude", call([] { return NasFS::getFileListWithExclude(u"/New"_s, {u"/New/a.jpg"_s}); },
                                        [](const auto &r) { return envelope(r, QString::number(r.data().count())); }),
         "POST", u"/hollvue/fs/getFileListWithExclude"_s, "",
         R"({"dir":"/New","excludeL":["/New/a.jpg"],"count_only":true})", u"ok 1"_s},
        {"handleDirWithExclude delete",
         call([] { return NasFS::handleDirWithExclude(u"del"_s, u"/New"_s, {u"/New/a.jpg"_s}); }, task), "POST",
         u"/hollvue/fs/handleDirWithExclude"_s, "",
         R"({"action":"del","dir":"/New","excludeL":["/New/a.jpg"],"dst_dir":null})", u"ok task"_s},
        {"handleDirWithExclude copy",
         call([] { return NasFS::handleDirWithExclude(u"copy"_s, u"/Photos"_s, {}, u"/Documents"_s, FileOperation::duplicate); },
              task),
         "POST", u"/hollvue/fs/handleDirWithExclude"_s, "",
         R"({"action":"copy","dir":"/Photos","excludeL":[],"dst_dir":"/Documents","duplication_op":"DUPLICATE"})",
         u"ok task"_s},
        {"remove", call([] { return NasFS::remove({u"/New"_s}); }, task), "POST", u"/hollvue/fs/rm"_s, "",
         R"({"pathL":["/New"],"force":0})", u"ok task"_s},
        {"decompress", call([] { return NasFS::decompress(u"/Documents/x.zip"_s, u"/Documents"_s); }, task), "POST",
         u"/hollvue/fs/unzip"_s, "", R"({"path":"/Documents/x.zip","dst_dir":"/Documents"})", u"ok task"_s},
        {"search", call([] { return NasES::file(u"readme"_s, 0); }, [](const auto &r) {
             return envelope(r, joined(r.data().list(), [](const SdkSearchFileItem &f) { return f.absolutePath(); }));
         }),
         "GET", u"/hollvue/es/file"_s, "format=&page=0&size=50&dir=%2F&expand=1&ftype=ALL&ext=&sort=&order=desc&merge=1&q=readme",
         "", u"ok /Documents/readme.txt"_s},
        {"recycle getAll", call([] { return NasRecycle::getAll(0, 10); }, [](const auto &r) {
             return envelope(r, joined(r.data().list(), [](const SdkRecycleAllItem &f) {
                                 return f.org_path() + u':' + f.fileType().toString();
                             }));
         }),
         "GET", u"/hollvue/recycle/getAll"_s, "page=0&size=10", "", u"ok /New/c.jpg:FileTypes.pic,/New:FileTypes.unknown"_s},
        {"recycle restore", call([] { return NasRecycle::restore(u"/"_s, {1}); }, plain), "POST",
         u"/hollvue/recycle/restore"_s, "", R"({"dst_dir":"/","recycle_idL":[1]})", u"ok"_s},
        {"recycle remove", call([] { return NasRecycle::remove({1}); }, plain), "POST", u"/hollvue/recycle/rm"_s, "",
         R"({"recycle_idL":[1]})", u"ok"_s},
        {"recycle clearAll", call(NasRecycle::clearAll, plain), "GET", u"/hollvue/recycle/clearAll"_s, "", "", u"ok"_s},
        {"addToShare", call([] { return NasShare::addToShare(u"/Photos"_s); }, plain), "POST",
         u"/hollvue/share/addToShare"_s, "", R"({"path":"/Photos"})", u"ok"_s},
        {"getShareFileList", call([] { return NasShare::getShareFileList(0, 20); }, [](const auto &r) {
             return envelope(r, joined(r.data(), [](const SdkShareListItem &s) { return s.fileName() + u'@' + s.nick_name(); }));
         }),
         "GET", u"/hollvue/share/getShareList"_s, "page=0&size=20", "", u"ok Photos@owner"_s},
        {"removeFromShare", call([] { return NasShare::removeFromShare(u"/Photos"_s); }, plain), "POST",
         u"/hollvue/share/removeFromShare"_s, "", R"({"path":"/Photos"})", u"ok"_s},
        {"getFileUsbInfo", call(NasUsb::getFileUsbInfo, [](const auto &r) {
             const auto devices = r.data().usbInfo().devices();
             return envelope(r, devices.first().deviceInfo().model() + u' ' + devices.first().part().first().mountPoint());
         }),
         "GET", u"/hollvue/usb/getUSBInfo"_s, "", "", u"ok Fake USB Disk /mnt/usb/sdb1"_s},
        {"getTempTaskDetail of an unknown task", call([] { return NasTask::getTempTaskDetail(u"task-none"_s); }, plain),
         "GET", u"/hollvue/task/getTempTaskDetail"_s, "task=task-none", "", u"failed(MSG_NOTFOUND)"_s},
        {"getOperationTaskList", call(NasTask::getOperationTaskList,
                                      [](const auto &r) { return envelope(r, QString::number(r.data().size())); }),
         "GET", u"/hollvue/task/getOperationTaskList"_s, "", "", u"ok 0"_s},
        {"cancelTask", call([] { return NasTask::cancelTask(u"task-none"_s); }, plain), "GET",
         u"/hollvue/task/cancelTempTask"_s, "task=task-none", "", u"failed(MSG_NOTFOUND)"_s},
    });
}

} // namespace
