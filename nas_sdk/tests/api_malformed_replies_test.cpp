// Malformed replies never crash a decoder: each model family reads every
// broken reply as a failed envelope or as its getters' defaults.
#include "nas_sdk/api/device_discovery.h"
#include "nas_sdk/struct/aria2.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/file_task.h"
#include "nas_sdk/struct/m3u8.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/model_readers.h"
#include "nas_sdk/struct/movie_wall.h"
#include "nas_sdk/struct/pan.h"
#include "nas_sdk/struct/photo.h"
#include "nas_sdk/struct/photo_album.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/struct/total_list.h"
#include "nas_sdk/struct/usb.h"
#include "nas_sdk/struct/very_sync.h"

#include <gtest/gtest.h>

namespace {

// A record whose every member has a kind that no getter expects.
std::string hostileRecord(const char *value)
{
    // The value is pasted in as raw JSON, so it has to be valid JSON by itself, with its own
    // quotes if it is a text. For "true" the record begins {"file_name":true,"absolute_path":true.
    std::string record = "{";
    // A getter meets a value of the wrong kind only if its key is listed here; for other keys it
    // sees an absent member. Add the key of a new getter to keep it covered.
    for (const char *key :
         {"file_name", "absolute_path", "uname", "file_type", "has_livp", "height", "status", "ftype", "name",
          "pathL_sub", "byteRateKilo", "progress", "usbInfo", "deviceInfo", "part", "list", "pictureL", "path_uname",
          "cpu_percent_idle", "cpu_temperature", "create_time", "duration", "plist", "strategyObj_svr",
          "strategy_compose", "nasModuleStrategy", "files", "vote_average", "poster", "backdrop", "tags", "metadata",
          "format", "streams", "detail", "Baidu", "Mobile139", "isdir", "isDir", "presentURL", "LoginUrl", "ori_url",
          "bittorrent", "info", "error", "results", "peers", "connections", "data", "total", "result", "infoM"}) {
        // A length of 1 means that only the opening brace is there, so the first member gets no
        // comma before it.
        if (record.size() > 1)
            record += ',';
        record += '"' + std::string(key) + "\":" + value;
    }
    return record + '}';
}

// Gives 31 bodies: 13 written out, then three for each of the six hostile values.
std::vector<std::string> malformedBodies()
{
    // The first five are no JSON or no object at all. The rest are envelopes with a wrong or
    // missing status, message or data, one cut off before its closing brace, and one whose message
    // is half of a surrogate pair.
    std::vector<std::string> bodies{"", "<html>502 Bad Gateway</html>", "[1, {\"a\": 2}]", "\"text\"", "12",
                                    "{\"status\": \"true\", \"msg\": \"\", \"data\": {}}",
                                    "{\"status\": true, \"data\": {}}", "{\"status\": true, \"msg\": 5}",
                                    "{\"status\": true, \"msg\": \"\", \"data\": null}",
                                    "{\"status\": true, \"msg\": \"\", \"data\": \"x\"}",
                                    "{\"status\": true, \"msg\": \"\", \"data\": [3, \"x\", null]}",
                                    "{\"status\": true, \"msg\": \"\"", "{\"status\": true, \"msg\": \"\\ud800\"}"};
    // The values cover a mixed list, an object, a text that reads like a number, a number far
    // beyond the integer types, a flag and null. Converting -1e308 straight to an integer is
    // undefined in C++, so the getters need a range check.
    for (const char *value : {"[1, [2], {\"x\": null}]", "{\"x\": [1]}", "\"NaN\"", "-1e308", "true", "null"}) {
        const std::string record = hostileRecord(value);
        // Each record is tried as the data itself and as a list of two, so that readers of single
        // objects and readers of lists both get to its members.
        bodies.push_back("{\"status\": true, \"msg\": \"\", \"data\": " + record + "}");
        bodies.push_back("{\"status\": true, \"msg\": \"\", \"data\": [" + record + ", " + record + "]}");
        // The bare record is its own envelope, with hostile status and data. For the value true
        // its status is valid, but it has no msg member, so it still has to fail.
        bodies.push_back(record);
    }
    return bodies;
}

// Decodes every malformed body with the family's reader and reads the result
// with touch; nothing may throw.
template <class T, class Reader, class Touch>
void expectTolerant(Reader reader, Touch touch)
{
    // The data type T is named by the caller, while the kinds of reader and touch are deduced from
    // the arguments.
    for (const std::string &body : malformedBodies()) {
        // Names the body in the failure message; without it a failure would not tell which of the
        // loop's bodies caused it.
        SCOPED_TRACE(body);
        // Nothing guards this call, so an exception from the reader has to be handled inside
        // decode; one that escaped would end the test and leave the remaining bodies untried. The
        // view does not own its bytes, but body outlives it.
        const auto reply = SdkResponse<T>::decode(QByteArrayView(body.data(), qsizetype(body.size())), reader);
        // Runs for failed replies too, so the getters must also cope with the data that such a
        // reply holds. Getters that look up their key when called are not reached by decoding
        // alone.
        EXPECT_NO_THROW(touch(reply.data()));
        EXPECT_NO_THROW((void)reply.toString());
    }
}

// Shared by the plain, recycled and shared entries, which are all passed as SdkFileItem.
void touchFile(const SdkFileItem &item)
{
    (void)item.fileType();
    (void)item.playInfoPath();
    (void)item.fileName();
}

TEST(MalformedReplies, FileModels)
{
    expectTolerant<QList<SdkFileItem>>(objectList<SdkFileItem>, [](const auto &list) {
        for (const auto &item : list)
            touchFile(item);
    });
    // C++ has no pointer to a constructor, so models built that way are wrapped in a lambda, while
    // static readers are passed by name.
    expectTolerant<SdkTotalList<SdkRecycleAllItem>>(
        [](const Json &value) { return SdkTotalList<SdkRecycleAllItem>(value); }, [](const auto &page) {
            for (const auto &item : page.list())
                touchFile(item);
            (void)page.total();
        });
    expectTolerant<QList<SdkShareListItem>>(SdkShareListItem::getListList, [](const auto &list) {
        for (const auto &item : list)
            touchFile(item);
    });
    // The hostile record has no "action" key, so the status lookup is given whatever getString
    // returns for an absent member.
    expectTolerant<SdkFormattingInfo>([](const Json &v) { return SdkFormattingInfo(v); },
                                      [](const SdkFormattingInfo &info) {
                                          (void)info.pathL();
                                          (void)info.toString();
                                          (void)FormatStatus::from(info.getString("action"));
                                      });
    // Walks down from the drives to the partitions, since each level reads its own keys. For the
    // value {"x": [1]} usbInfo names one device, x, whose value is a list where an object belongs.
    expectTolerant<SdkFileUsbData>([](const Json &v) { return SdkFileUsbData(v); }, [](const SdkFileUsbData &data) {
        for (const auto &device : data.usbInfo().devices()) {
            (void)device.deviceInfo().model();
            for (const auto &part : device.part())
                (void)part.mountPoint();
        }
    });
}

TEST(MalformedReplies, SystemModels)
{
    // The status record has plain fields that fromJson fills, so its conversions already run in
    // decode and touch only prints them.
    expectTolerant<SdkSystemStatus>(SdkSystemStatus::fromJson, [](const SdkSystemStatus &s) { (void)s.toString(); });
    expectTolerant<SdkPerformanceParameters>([](const Json &v) { return SdkPerformanceParameters(v); },
                                             [](const SdkPerformanceParameters &p) {
                                                 (void)p.cpu_percent_idle();
                                                 (void)p.disk_temperature();
                                             });
    // For the list [1, [2], {"x": null}] no row is a pair with a text as its name.
    expectTolerant<SdkHardwareInfo>([](const Json &v) { return SdkHardwareInfo(v); },
                                    [](const SdkHardwareInfo &h) { (void)h.info(); });
    expectTolerant<SdkTotalList<SdkRecentHistoryItem>>(
        [](const Json &value) { return SdkTotalList<SdkRecentHistoryItem>(value); }, [](const auto &page) {
            for (const auto &item : page.list()) {
                for (const auto &picture : item.pictureL())
                    (void)picture.playInfoPath();
            }
        });
}

TEST(MalformedReplies, MediaModels)
{
    // The time text is parsed when createtime is called, so each photo has to be asked for it.
    expectTolerant<SdkPhotoAlbum>(SdkPhotoAlbum::fromJson, [](const SdkPhotoAlbum &album) {
        for (const SdkPhotoRemote &photo : album)
            (void)photo.createtime();
    });
    // decodeReply takes the whole body and no reader, so expectTolerant cannot drive it and the
    // loop is repeated here. The decoding itself stands inside the check, so a throw is reported
    // and the next body still runs.
    for (const std::string &body : malformedBodies()) {
        SCOPED_TRACE(body);
        EXPECT_NO_THROW(SdkPhotoAlbum::decodeReply(QByteArrayView(body.data(), qsizetype(body.size()))));
    }
    expectTolerant<SdkPlayInfo>([](const Json &v) { return SdkPlayInfo(v); },
                                [](const SdkPlayInfo &info) { (void)info.plist(); });
}

TEST(MalformedReplies, StrategyAndMovieWallModels)
{
    // The module strategy comes out as JSON and is decoded a second time in touch, outside the
    // protection of the envelope's decoder, so fromJson has to tolerate broken values by itself.
    expectTolerant<SdkStrategyData>([](const Json &v) { return SdkStrategyData(v); }, [](const SdkStrategyData &d) {
        (void)SdkNasModuleStrategy::fromJson(d.strategyObjSvr().nasModuleStrategy());
        (void)d.strategyCompose().channel();
    });
    expectTolerant<SdkFilmData>([](const Json &v) { return SdkFilmData(v); }, [](const SdkFilmData &d) {
        for (const auto &file : d.files())
            (void)file.vote_average();
    });
    // Where data is a list of two records, both films carry the hostile members themselves: the
    // rating may be the text "NaN", and poster and tags may be a flag or a number where a list
    // belongs. The tags go through a reader of their own.
    expectTolerant<QList<SdkFilmsDetailList>>(SdkFilmsDetailList::getFilmsDetailList, [](const auto &list) {
        for (const auto &film : list) {
            (void)film.vote_average();
            (void)film.oriUrl();
            for (const auto &image : film.poster())
                (void)image.oriUrl();
            (void)SdkFilmDetailTags::getTags(film.getList("tags"));
        }
    });
    // The getters are chained without checks, so each step has to return a usable object even when
    // its key is absent or holds another kind of value.
    expectTolerant<SdkFilmMetaData>([](const Json &v) { return SdkFilmMetaData(v); }, [](const SdkFilmMetaData &d) {
        for (const auto &stream : d.metadata().streams())
            (void)stream.tags().language();
        (void)d.metadata().format().duration();
    });
    expectTolerant<QList<SdkScrapeListData>>(SdkScrapeListData::getScrapeListList, [](const auto &list) {
        for (const auto &source : list)
            (void)source.detail().currentFile();
    });
}

TEST(MalformedReplies, CloudDownloadAndSyncModels)
{
    expectTolerant<SdkPanGlobalData>([](const Json &v) { return SdkPanGlobalData(v); },
                                     [](const SdkPanGlobalData &d) { (void)d.baiduGlobalData().runningNum(); });
    expectTolerant<SdkPanData>([](const Json &v) { return SdkPanData(v); }, [](const SdkPanData &d) {
        for (const auto &entry : d.list())
            (void)entry.isFolder();
    });
    // presentURL is among the hostile keys, so with the record as data the address getter meets
    // all six values directly.
    expectTolerant<SdkPanFileInfo>([](const Json &v) { return SdkPanFileInfo(v); },
                                   [](const SdkPanFileInfo &d) { (void)d.presentURL(); });
    // The task counters are read after the loop, so they are exercised even when the page has no
    // tasks.
    expectTolerant<SdkTotalList<SdkAria2ListItem>>(
        [](const Json &value) { return SdkTotalList<SdkAria2ListItem>(value); }, [](const auto &page) {
            for (const auto &task : page.list()) {
                (void)task.files();
                (void)task.bittorrent().info().name();
            }
            (void)page.result().numActive();
        });
    // This constructor can throw on a result that is not an object, so whatever it throws for
    // these bodies has to stay inside decode.
    expectTolerant<SdkM3u8Data>([](const Json &v) { return SdkM3u8Data(v); },
                                [](const SdkM3u8Data &d) { (void)d.results(); });
    expectTolerant<QList<SdkVerySyncListItem>>(SdkVerySyncListItem::getVerySyncList, [](const auto &list) {
        for (const auto &folder : list)
            (void)folder.peers();
    });
    // The record itself is taken as the keyed container here: its member names stand where the
    // folder ids belong, and its values, null for instance, where the items belong.
    expectTolerant<SdkVerySyncSummaryData>(SdkVerySyncSummaryData::fromJson, [](const auto &summary) {
        for (const auto &item : summary.items)
            (void)item.id();
    });
    expectTolerant<SdkVerySyncSystemConnectionsData>(
        [](const Json &v) { return SdkVerySyncSystemConnectionsData(v); },
        [](const SdkVerySyncSystemConnectionsData &d) { (void)d.connections(); });
}

TEST(MalformedReplies, BrokenEnvelopesFailAndKeepNoData)
{
    // The second and third bodies carry data that would decode to a list of one entry, so the
    // empty list checked below shows that a failed envelope drops even readable data. The envelope
    // does not take the text "true" as a status, unlike the flags of the status records.
    for (const char *body : {"<html>oops</html>", "{\"status\": \"true\", \"msg\": \"\", \"data\": [{}]}",
                             "{\"status\": true, \"data\": [{}]}"}) {
        SCOPED_TRACE(body);
        // Built from a plain C string, the view measures its length up to the ending zero.
        const auto reply = SdkResponse<QList<SdkFileItem>>::decode(QByteArrayView(body), objectList<SdkFileItem>);
        EXPECT_FALSE(reply.status());
        EXPECT_TRUE(reply.data().isEmpty());
    }
}

} // namespace
