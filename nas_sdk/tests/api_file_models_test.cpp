// File, system and media models: the getters' keys and rules that pages rely on.
#include "nas_cloud_drive/cloud_platform.h"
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
#include "nas_sdk/struct/usb.h"
#include "nas_sdk/struct/very_sync.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Json::parse throws on broken text, so a mistyped sample makes its test fail at once and is not
// read as an empty value.
Json json(const char *text)
{
    return Json::parse(text);
}

TEST(FileModels, KindAndNameFollowEachEntryKind)
{
    // The four keys hold four different values, so each class has to pick its own pair: PIC comes
    // from file_type, VIDEO from ftype, a.txt from name and b.txt from file_name. A getter reading
    // the wrong key gives a visibly wrong answer.
    const Json entry = json(R"({"file_name": "b.txt", "name": "a.txt", "ftype": "VIDEO", "file_type": "PIC"})");
    EXPECT_EQ(SdkFileItem(entry).fileType(), FileTypes::pic);
    EXPECT_EQ(SdkRecycleAllItem(entry).fileType(), FileTypes::video);
    EXPECT_EQ(SdkShareListItem(entry).fileName(), u"a.txt"_s);
    EXPECT_EQ(SdkFileItem(entry).fileName(), u"b.txt"_s);
    // Through the viewer's interface, too.
    const SdkShareListItem shared(entry);
    // The call through the base type has to reach the share entry's own choice of key, a.txt, and
    // must not fall back to file_name, which is b.txt here.
    const PlayableItem &playable = shared;
    EXPECT_EQ(playable.fileName(), u"a.txt"_s);
    // Kinds are matched with their case: "PIC" above is a picture, "pic" is unknown.
    EXPECT_EQ(FileTypes::from(u"pic"), FileTypes::unknown);
}

TEST(FileModels, PlayPathsJoinOwnerPathAndEnding)
{
    // The owner becomes the first path part and the doubled slash shrinks to one, while the blank
    // in the name stays unescaped.
    const SdkFileItem item(json(R"({"uname": "alice", "absolute_path": "/Movies//a b.mp4"})"));
    EXPECT_EQ(item.playInfoPath(), u"alice/Movies/a b.mp4/index.list"_s);
    EXPECT_EQ(item.stopPath(), u"alice/Movies/a b.mp4/index.stop"_s);
    // Without an owner the leading slash goes as well, so the path starts at v.mp4. The entry has
    // no name or kind key either, so both must come from the path: its last part, and its ending.
    const SdkRecentHistoryItem noOwner(json(R"({"absolute_path": "/v.mp4"})"));
    EXPECT_EQ(noOwner.playInfoPath(), u"v.mp4/index.list"_s);
    EXPECT_EQ(noOwner.fileName(), u"v.mp4"_s);
    EXPECT_EQ(noOwner.fileType(), FileTypes::video);
}

TEST(FileModels, SettersWriteTheirKeys)
{
    SdkFileItem item;
    item.setFileName(u"new.txt"_s);
    item.setFileSize(12);
    item.setDownloadStatus(1);
    // The whole tree is compared, so a setter that added a second key, or a default for an unset
    // field, would fail. The download status is stored under plain "status".
    EXPECT_EQ(item.toJson(), json(R"({"file_name": "new.txt", "file_size": 12, "status": 1})"));
}

TEST(FileModels, FormatStatusComparesWholeTextsCaseSensitively)
{
    // The text on the wire and the constant's name can differ: "Reloading" means rebooting.
    // toString() prints the constant's name behind its type, whereas text() gives the wire form.
    EXPECT_EQ(FormatStatus::from(u"Reloading"), FormatStatus::rebooting);
    EXPECT_EQ(FormatStatus::from(u"Finished"), FormatStatus::finished);
    EXPECT_EQ(FormatStatus::from(u"finished"), FormatStatus::unknown);
    EXPECT_EQ(FormatStatus::from(u"reStartWaiting"), FormatStatus::reStartWaiting);
    EXPECT_EQ(FormatStatus(FormatStatus::finished).toString(), u"FormatStatus.finished"_s);
    EXPECT_EQ(FileOperation(FileOperation::override).text(), u"OVERRIDE"_s);
    EXPECT_EQ(ESFileType().toString(), u"ALL"_s);
}

TEST(FileModels, FormattingInfoTextFormAndPaths)
{
    // The number 5 in the list of paths is turned into the text "5" and keeps its place; it is not
    // dropped.
    const SdkFormattingInfo info(json(R"({"pathL_sub": ["/a", 5], "status": true, "task_id": "t1", "progress": 40,
                                          "byteRateKilo": 3})"));
    EXPECT_EQ(info.pathL(), QStringList({u"/a"_s, u"5"_s}));
    // Absent counters print as -1, which keeps them apart from a real zero, and an absent message
    // prints as nothing. The rate is a floating value, so 3 prints as 3.0.
    EXPECT_EQ(info.toString(), u"status:true, taskId:t1, progress:40, msg:, finished:-1, total_num:-1, "
                               u"byteRateKilo:3.0, finish_num:-1"_s);
}

TEST(FileModels, UsbDrivesInDeviceOrder)
{
    const SdkFileUsbData data(json(R"({"usbInfo": {"sdb": {"deviceInfo": {"model": "Kingston"},
        "part": [{"mountpoint": "/mnt/sdb1", "label": "KEY"}, 7]}, "sda": {}}})"));
    // sdb stands first in the reply and must stay first; sorting the names would put sda at index
    // 0 and break the checks below.
    const QList<SdkFileUsbChildInfo> devices = data.usbInfo().devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].deviceInfo().model(), u"Kingston"_s);
    const QList<SdkFileUsbPart> parts = devices[0].part();
    ASSERT_EQ(parts.size(), 2); // a non-object partition stays as an empty one
    EXPECT_EQ(parts[0].mountPoint(), u"/mnt/sdb1"_s);
    EXPECT_EQ(parts[1].label(), u""_s);
    // A device with an empty object still counts as a device, and its missing partition list reads
    // as empty.
    EXPECT_TRUE(devices[1].part().isEmpty());
}

TEST(SystemModels, HardwareInfoKeepsFirstPlaceAndLaterValue)
{
    // The second CPU row replaces the value A53 with A55 but keeps the first row's place ahead of
    // RAM. The row with a number as its name and the row without a value are dropped, so five rows
    // give two pairs.
    const SdkHardwareInfo info(json(R"({"list": [["CPU", "A53"], ["RAM", "4G"], ["CPU", "A55"], [1, "x"], ["x"]]})"));
    const QList<std::pair<QString, QString>> expected{{u"CPU"_s, u"A55"_s}, {u"RAM"_s, u"4G"_s}};
    EXPECT_EQ(info.info(), expected);
}

TEST(SystemModels, HistoryPicturesSkipNonObjectsAndCompareByOwnerAndPath)
{
    const SdkRecentHistoryItem entry(json(R"({"type": 4, "pictureL": [{"path_uname": "U1", "absolute_path": "/a.jpg"},
                                                                     3, {"path_uname": "U1", "absolute_path": "/b.jpg"}]})"));
    // The 3 between the pictures is dropped and the later one moves up, so /b.jpg is at index 1
    // and not 2.
    const QList<SdkRecentHistoryPicture> pictures = entry.pictureL();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[1].absolutePath(), u"/b.jpg"_s);
    const auto live = SdkRecentHistoryPicture::create(u"U1"_s, u"/a.jpg"_s, true);
    // Only the new picture has the has_livp flag, yet the two are equal. Their hashes must then be
    // equal too, or a hashed container would not find one by the other.
    EXPECT_EQ(live, pictures[0]);
    EXPECT_EQ(qHash(live), qHash(pictures[0]));
    EXPECT_EQ(live.toString(), u"{\"path_uname\":\"U1\",\"absolute_path\":\"/a.jpg\",\"has_livp\":true}"_s);
}

TEST(SystemModels, StatusRecordsReadTolerantlyAndPrintTheirFields)
{
    // The number arrives as text, the flag in capitals and the uptime as a fraction. 12.7 is cut
    // to 12, where rounding would give 13.
    const auto status = SdkSystemStatus::fromJson(json(R"({"nas_sn": "SN1", "status": "3", "isLogined": "TRUE",
                                                            "uptime_total_seconds": 12.7, "runtimeType": "x"})"));
    EXPECT_EQ(status.nasSN, u"SN1"_s);
    EXPECT_EQ(status.nasStatus, 3);
    EXPECT_TRUE(status.isLogined);
    EXPECT_EQ(status.uptimeTotalSeconds, 12);
    // A value that is not an object gives the same record as the default constructor, whose status
    // is -1 and not 0.
    EXPECT_EQ(SdkSimpleSystemStatus::fromJson(Json("text")), SdkSimpleSystemStatus());
    EXPECT_TRUE(SdkSimpleSystemStatus().toString().startsWith(
        u"SdkDeviceEntity.simpleSystemStatus(nasSN: , adminPhone: , nasModel: , nasStatus: -1, isStable: false"_s));
    EXPECT_TRUE(status.toString().endsWith(u"uptime: , isLogined: true, uptimeTotalSeconds: 12)"_s));
}

TEST(MediaModels, PlayInfoTakesEachQualityOfEachObject)
{
    // The 5 is not an object and "n" holds no list, so both are passed over and two qualities
    // remain. In each list the address is the second element.
    const SdkPlayInfo info(json(R"({"plist": [{"原画": [0, "?caps=x"]}, 5, {"720P": [1, "?q=720"], "n": 3}]})"));
    ASSERT_EQ(info.plist().size(), 2);
    EXPECT_EQ(info.plist()[0].title(), u"原画"_s);
    EXPECT_EQ(info.plist()[0].url(), u"?caps=x"_s);
    EXPECT_EQ(info.plist()[1].url(), u"?q=720"_s);
    // A quality list without its second element is not skipped: the constructor itself throws, so
    // code building this directly has to expect it.
    EXPECT_THROW(SdkPlayInfo(json(R"({"plist": [{"720P": [1]}]})")), std::out_of_range);
}

TEST(MediaModels, PhotoTimeParsesBlankOrT)
{
    const SdkPhotoRemote photo(json(R"({"absolute_path": "/DCIM/a.jpg", "create_time": "2024-05-01 10:20:30"})"));
    // A QDateTime made from a date and a time is in local time, so the text must be read as local
    // time as well.
    EXPECT_EQ(photo.createtime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    EXPECT_EQ(photo.title(), u"a.jpg"_s);
    // An absent duration is -1 second, which a caller can tell from a clip of length zero.
    EXPECT_EQ(photo.duration(), std::chrono::seconds(-1));
    EXPECT_FALSE(SdkPhotoRemote().createtime().isValid());
    EXPECT_FALSE(SdkPhotoRemote(json(R"({"create_time": "yesterday"})")).createtime().isValid());
}

TEST(DeviceUrls, OnlyWebAddressesReachTheSystem)
{
    struct Row
    {
        const char *url;
        bool kept;
    };
    for (const Row &row : {Row{"https://pan.example/login?x=1", true}, Row{"http://10.0.0.1:8080/a.mp4", true},
                           Row{"HTTPS://host/x", true}, Row{"file:///etc/passwd", false},
                           Row{"javascript:alert(1)", false}, Row{"smb://host/share", false}, Row{"/local/path", false},
                           Row{"https:///nohost", false}, Row{"", false}}) {
        SCOPED_TRACE(row.url);
        const QString url = QString::fromUtf8(row.url);
        const QString expected = row.kept ? url : QString();
        // Each of the four models reads its own spelling of the key, and each has to apply the
        // same rule to it.
        EXPECT_EQ(SdkPanFileInfo(Json{{"presentURL", url}}).presentURL(), expected);
        EXPECT_EQ(SdkLoginData(Json{{"LoginUrl", url}}).loginUrl(), expected);
        EXPECT_EQ(SdkFilmDetailImages(Json{{"oriUrl", url}}).oriUrl(), expected);
        EXPECT_EQ(SdkFilmsDetailList(Json{{"ori_url", url}}).oriUrl(), expected);
    }
    // The address would pass, but the key begins with a small l, so the getter does not see it.
    EXPECT_EQ(SdkLoginData(json(R"({"loginUrl": "https://h/x"})")).loginUrl(), u""_s);
}

TEST(CloudModels, FolderFlagOfEitherDrive)
{
    // Either key is enough: isdir being 0 does not overrule isDir being true. The text "1" counts
    // as set, too.
    EXPECT_TRUE(SdkPanListData(json(R"({"isdir": 0, "isDir": true})")).isFolder());
    EXPECT_TRUE(SdkPanListData(json(R"({"isdir": "1"})")).isFolder());
    EXPECT_FALSE(SdkPanListData(json(R"({})")).isFolder());
    CloudPlatform::platform = EnumCloudPlatform::mobile139;
    EXPECT_TRUE(CloudPlatform::isMobilePlatform());
    EXPECT_FALSE(CloudPlatform::isBaiduPlatform());
    // The platform is a static shared by the whole process, so it is put back to unknown here;
    // otherwise tests run later would still see mobile139.
    CloudPlatform::platform = EnumCloudPlatform::unknown;
    EXPECT_EQ(CloudTaskAction(CloudTaskAction::failed).taskStatus(), u"Failed"_s);
    EXPECT_EQ(CloudTaskParentAction().toString(), u"DOWNLOAD"_s);
}

TEST(ListReaders, ObjectListsSkipAndEveryElementListsKeepPlaces)
{
    // Two of the four elements are objects. A reader that skips the others returns two; one that
    // keeps every place returns four, with the 3 at index 1 reading as an entry whose id is the
    // default -1.
    const Json mixed = json(R"([{"file_id": 1}, 3, "x", {"file_id": 2}])");
    EXPECT_EQ(SdkFilmsDetailList::getFilmsDetailList(mixed).size(), 2);
    const QList<SdkFilmFilesItem> files = SdkFilmFilesItem::getFileList(mixed);
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[1].fileId(), -1);
    EXPECT_EQ(SdkAria2FileListItem::getFilesList(mixed).size(), 4);
    EXPECT_TRUE(SdkScrapeListData::getScrapeListList(Json::object()).isEmpty());
    // This constructor neither skips nor keeps a result that is not an object; it throws.
    EXPECT_THROW(SdkM3u8Data(json(R"({"status": "success", "results": [{"source": "a"}, 3]})")), JsonTypeError);
}

TEST(SyncModels, KeyedContainersCarryTheirKeysAsIds)
{
    // The ids appear only as member names, not inside the values, so the reader has to copy them
    // into the items. The empty object f2 still gives an item, while an array has no names to
    // offer and gives none.
    const auto summary = SdkVerySyncSummaryData::fromJson(json(R"({"f1": {"state": "idle"}, "f2": {}})"));
    ASSERT_EQ(summary.items.size(), 2);
    EXPECT_EQ(summary.items[0].id(), u"f1"_s);
    EXPECT_EQ(summary.items[0].state(), u"idle"_s);
    EXPECT_EQ(summary.items[1].id(), u"f2"_s);
    EXPECT_TRUE(SdkVerySyncSummaryData::fromJson(json("[1]")).items.isEmpty());
    const SdkVerySyncSystemConnectionsData connections(json(R"({"connections": {"PEER": {"connected": true}}})"));
    EXPECT_EQ(connections.connections().items[0].id(), u"PEER"_s);
    EXPECT_TRUE(connections.connections().items[0].connected());
    // The dumped text is compared, so the order of the members is fixed as well as their values.
    // create() takes no flags, so both start as false.
    EXPECT_EQ(SyncFolderItem::create(u"id"_s, u"/p"_s, u"r"_s, u"w"_s).toJson().dump(),
              R"({"id":"id","path":"/p","paused":false,"readOnlySecret":"r","readWriteSecret":"w","selectiveEnabled":false})");
}

} // namespace
