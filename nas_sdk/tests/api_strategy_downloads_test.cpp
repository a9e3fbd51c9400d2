// The strategy switches as a page sees them after a load, the m3u8 calls over
// their own client, file lengths by HTTP status, and a device task followed to its end.
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/m3u8.h"
#include "nas_sdk/api/strategy.h"
#include "nas_sdk/api/task.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "signed_in_device_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Tests that need a signed-in user. sid() dereferences the stored user record without checking it,
// so call it only while a user is stored.
class DeviceApi : public SignedInDeviceTest
{
protected:
    // Read from the database at each call, so it is the session stored at that moment and not one
    // remembered from an earlier sign-in.
    static QString sid() { return await(database().userDao().getUserInfo())->userInfo.sessionId; }
};

// Two layers that cover the three cases of a merge: aria2 is in both with opposite values, pan
// only in the first and ipc only in the second.
const Json partExample = Json::parse(R"({
    "strategyObj_svr": {"channel": "10011", "nasModuleStrategy": {
        "aria2": {"enabled": false}, "pan": {"enabled": true, "baiduCloud": false}}},
    "strategy_compose": {"aria2": {"enabled": true}, "ipc": {"enabled": false}}})");

// The results are compared as dumped text, so the order of the keys is checked along with the
// values.
TEST(StrategyMerge, DeepMergeOverlaysAndKeepsPlaces)
{
    const auto merge = [](const char *base, const char *overlay) {
        return NasStrategy::deepMerge(Json::parse(base), Json::parse(overlay)).dump();
    };
    EXPECT_EQ(merge(R"({"a": {"x": 1}})", R"({"a": {"y": 2}})"), R"({"a":{"x":1,"y":2}})");
    // A null for a key that the base does not have adds nothing.
    EXPECT_EQ(merge(R"({"a": 1})", R"({"b": null})"), R"({"a":1})");
    // Arrays are not joined: merging [1] with [1] gives one [1], not [1,1].
    EXPECT_EQ(merge(R"({"a": [1]})", R"({"a": [1]})"), R"({"a":[1]})");
    EXPECT_EQ(merge(R"({"a": 1, "b": 2})", R"({"a": 3, "c": 4})"), R"({"a":3,"b":2,"c":4})");
    // Merging goes deeper only where both sides are objects. When just one side is an object, here
    // or in the next case, the overlay's value replaces the base's whole value.
    EXPECT_EQ(merge(R"({"a": {"x": 1}})", R"({"a": 5})"), R"({"a":5})");
    EXPECT_EQ(merge(R"({"a": 5})", R"({"a": {"x": 1}})"), R"({"a":{"x":1}})");
    const Json &svr = partExample["strategyObj_svr"]["nasModuleStrategy"];
    // aria2 turns from false to true in its first place, pan keeps both of its fields, and ipc,
    // new to the base, goes to the end.
    EXPECT_EQ(NasStrategy::deepMerge(svr, partExample["strategy_compose"]).dump(),
              R"({"aria2":{"enabled":true},"pan":{"enabled":true,"baiduCloud":false},"ipc":{"enabled":false}})");
}

TEST(StrategyMerge, DifferencesOfSharedKeys)
{
    const auto differences = [](const char *a, const char *b) {
        return NasStrategy::getDifferences(Json::parse(a), Json::parse(b)).dump();
    };
    // Only keys found on both sides are compared: b and c are each on one side and a is equal, so
    // nothing is reported.
    EXPECT_EQ(differences(R"({"a": 1, "b": 2})", R"({"a": 1, "c": 3})"), "{}");
    // An array is reported even when both sides hold the same elements, so an entry in the result
    // does not prove that a value changed.
    EXPECT_EQ(differences(R"({"a": [1]})", R"({"a": [1]})"), R"({"a":{"old":[1],"new":[1]}})");
    // Numbers compare by value, so an integer and a floating-point 1 do not differ.
    EXPECT_EQ(differences(R"({"a": 1})", R"({"a": 1.0})"), "{}");
    const Json &svr = partExample["strategyObj_svr"]["nasModuleStrategy"];
    // The comparison goes down into aria2 and reports the field below it, keeping the nesting. pan
    // and ipc are absent because each is on one side only.
    EXPECT_EQ(NasStrategy::getDifferences(svr, partExample["strategy_compose"]).dump(),
              R"({"aria2":{"enabled":{"old":false,"new":true}}})");
    EXPECT_TRUE(NasStrategy::isEqual(Json::parse(R"({"a": 1})"), Json::parse(R"({"a": 1})")));
    // As with the arrays above, two objects with the same content do not count as equal here,
    // while the plain values inside such objects do.
    EXPECT_FALSE(NasStrategy::isEqual(Json::parse(R"({"a": {}})"), Json::parse(R"({"a": {}})")));
}

TEST_F(DeviceApi, StrategyCallsAndTheirRequests)
{
    device().content().strategy = partExample;
    const auto reply = await(NasStrategy::getStrategy());
    EXPECT_TRUE(reply.status());
    EXPECT_EQ(reply.data().strategyObjSvr().channel(), u"10011"_s);
    const Json body = Json::parse(R"({"desc": "修改刮削语言", "sn": "FAKENAS0001", "strategyUpdateTime":
        "2024-05-01 10:20:30.123456", "channel": "", "serverInfo": "", "nasModuleStrategy":
        {"moviewall": {"language": "EN", "enabled": true}}, "application": "", "strategyId": 1})");
    EXPECT_TRUE(await(NasStrategy::setNasStrategy(body)).status());
    const auto requests = server().log().withPath(u"/hollvue/strategy/setNasStrategy"_s);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, "POST");
    // Compared byte for byte: the body must go out as it was dumped, with its keys in the given
    // order and the Chinese text unchanged.
    EXPECT_EQ(requests.first().body, QByteArray::fromStdString(body.dump()));
}

TEST_F(DeviceApi, StrategyModelAppliesTheMergedSwitches)
{
    device().content().strategy = partExample;
    StrategyModel model;
    EXPECT_EQ(model.mergedMap()["moviewall"]["language"], "CN"); // the defaults before any load
    EXPECT_TRUE(model.mergedMap()["aria2"]["enabled"].get<bool>());
    int aria2Changes = 0;
    // The returned handler has to stay in a variable: a property's change handler is removed when
    // it is destroyed, and the count would then stay at 0.
    const auto observer = model.isAria2Enable.onValueChanged([&aria2Changes] { ++aria2Changes; });
    // This assignment is the first of the two changes expected below. The loaded value equals the
    // default, so it adds no third.
    model.isAria2Enable = false;
    await(model.loadData());
    EXPECT_EQ(aria2Changes, 2); // back to the default at the start of the load; stays on
    EXPECT_TRUE(model.isAria2Enable.value());
    EXPECT_TRUE(model.isPanCloud.value());
    EXPECT_FALSE(model.isBaiduCloudEnable.value());
    EXPECT_FALSE(model.isIPCEnable.value());
    // True with the channel 10011 of this answer; the next answer has no channel and turns it
    // false.
    EXPECT_TRUE(model.isKVOZChannel.value());
    // The answer has no module for playback or for the poster wall, so these two keep their
    // defaults.
    EXPECT_TRUE(model.isVideoPlaybackEnable.value());
    EXPECT_EQ(model.movieWallLanguage.value(), u"CN"_s);
    // The merged map holds just the two layers of the answer. The defaults seen before the load,
    // such as moviewall, are not mixed into it.
    EXPECT_EQ(model.mergedMap().dump(),
              R"({"aria2":{"enabled":true},"pan":{"enabled":true,"baiduCloud":false},"ipc":{"enabled":false}})");

    // A module of the poster wall without country; "enabled" given as text and as a number.
    device().content().strategy = Json::parse(R"({"strategyObj_svr": {"nasModuleStrategy": {
        "moviewall": {"language": "EN"}, "verysync": {"enabled": "TRUE"}, "qv": {"enabled": 1}}}})");
    await(model.loadData());
    EXPECT_EQ(model.movieWallLanguage.value(), u"EN"_s);
    EXPECT_EQ(model.country.value(), u""_s);
    EXPECT_FALSE(model.isCountryCN());
    // The text "TRUE" leaves its switch on, while the number 1 leaves off a switch that is on by
    // default.
    EXPECT_TRUE(model.isVerySyncEnable.value());
    EXPECT_FALSE(model.isCorvelEnable.value());
    EXPECT_FALSE(model.isKVOZChannel.value());
    // The previous load had turned this off. The new answer does not mention ipc, so the switch is
    // back at its default: values do not carry over from one load to the next.
    EXPECT_TRUE(model.isIPCEnable.value());

    // A failed load leaves the defaults and keeps the last merged map.
    server().faults().inject(u"/hollvue/strategy/getStrategy"_s,
                             fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_DB_ERROR"_s)).once());
    await(model.loadData());
    // After a failure the properties and the map differ: the language property is back at CN,
    // while the map still says EN from the load before.
    EXPECT_EQ(model.movieWallLanguage.value(), u"CN"_s);
    EXPECT_TRUE(model.isCorvelEnable.value());
    EXPECT_EQ(model.mergedMap()["moviewall"].dump(), R"({"language":"EN"})");
}

// Two loads of one model run at once. The first is held at the device while the second runs to its
// end, so the older request is answered last.
TEST_F(DeviceApi, OverlappingStrategyLoadsLastAnswerWins)
{
    device().content().strategy = Json::parse(R"({"strategyObj_svr": {"nasModuleStrategy": {"aria2": {"enabled": false}}}})");
    // once() limits the hold to the first request; the second load would otherwise wait at the
    // device as well.
    server().faults().inject(u"/hollvue/strategy/getStrategy"_s, fixture::Fault::hold().once());
    StrategyModel model;
    QCoro::Task<void> first = model.loadData();
    // The first request must have reached the device before the content changes below. Its held
    // answer then still says that aria2 is off, which the end of the test relies on.
    ASSERT_TRUE(processEventsUntil([] { return server().heldReplyCount() == 1; }));

    device().content().strategy = Json::parse(R"({"strategyObj_svr": {"nasModuleStrategy": {"ipc": {"enabled": false}}}})");
    await(model.loadData());
    EXPECT_FALSE(model.isIPCEnable.value());
    // The second answer does not name aria2, so it stands at the default until the first answer
    // comes in.
    EXPECT_TRUE(model.isAria2Enable.value());

    server().releaseHeldReplies();
    await(std::move(first));
    // The late answer is applied although a newer load has already finished.
    EXPECT_FALSE(model.isAria2Enable.value());
    EXPECT_FALSE(model.isIPCEnable.value()); // not reset: the answer came, the second load had ended
}

TEST_F(DeviceApi, M3u8CallsGoOutsideTheRootWithTheSessionAlone)
{
    // One running and one finished stream, so that the stop and the clear below each have exactly
    // one to act on.
    device().content().m3u8Streams = {
        Json{{"source", "https://video.example/a.m3u8"}, {"dest", "Downloads%2Fa.mp4"}, {"status", "start"},
             {"hadcount", 3}, {"totalcount", 10}, {"duration", 60}, {"bitrate", {800000}}},
        Json{{"source", "https://video.example/b.m3u8"}, {"dest", "Downloads%2Fb.mp4"}, {"status", "done"}}};
    const SdkM3u8Data list = await(NasM3u8::getSdkM3u8List());
    EXPECT_EQ(list.status(), u"success"_s);
    ASSERT_EQ(list.results().size(), 2);
    EXPECT_EQ(list.results()[0].hadcount(), 3);
    EXPECT_TRUE(await(NasM3u8::setM3u8Status(u"stop"_s, u"https://video.example/a.m3u8"_s, u"Downloads%2Fa.mp4"_s)));
    EXPECT_TRUE(await(NasM3u8::remove(u"done"_s)));
    // No stream has this source, and the refusal comes back as false, not as an exception.
    EXPECT_FALSE(await(NasM3u8::setM3u8Status(u"start"_s, u"https://video.example/none"_s, u"x"_s)));

    const auto requests = server().log().withPath(u"/hlsvod/merge"_s);
    // One for the list, two for the stop and the clear, and one for the refused start, which
    // reached the device too.
    ASSERT_EQ(requests.size(), 4);
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, "POST");
        // The whole query is compared, so any parameter besides the session would fail here.
        EXPECT_EQ(request.rawQuery, "sid=" + sid().toLatin1());
    }
    EXPECT_EQ(requests[0].body, R"({"action":"all"})");
    // dest goes out with its %2F as given; decoding it on the way would name a different text from
    // the one in the list.
    EXPECT_EQ(requests[1].body, R"({"action":"stop","source":"https://video.example/a.m3u8","dest":"Downloads%2Fa.mp4"})");
    EXPECT_EQ(requests[2].body, R"({"action":"clear","status":"done"})");
    // The clear removed the stream that was done; the stopped one stays in the list.
    EXPECT_EQ(device().content().m3u8Streams.size(), 1);
}

TEST_F(DeviceApi, M3u8CallsFailOnErrorsAndMalformedLists)
{
    server().faults().inject(u"/hlsvod/merge"_s, fixture::Fault::status(404).once());
    // For the list an HTTP error status is an exception, so it cannot be mistaken for an empty
    // list.
    EXPECT_ANY_THROW(await(NasM3u8::getSdkM3u8List()));
    server().faults().inject(u"/hlsvod/merge"_s,
                             fixture::Fault::answer(fixture::HttpResponse::json(Json::parse(
                                                        R"({"status": "success", "results": [{"source": "a"}, 5]})")))
                                 .once());
    // The second element is a number where an object is expected. The call fails as a whole and
    // does not return the one good element.
    EXPECT_THROW(await(NasM3u8::getSdkM3u8List()), JsonTypeError);
    server().faults().inject(u"/hlsvod/merge"_s, fixture::Fault::answer(fixture::HttpResponse::text(200, "ok")).once());
    // The body is not JSON. Here that becomes false, unlike the list call, which throws on an
    // answer it cannot use.
    EXPECT_FALSE(await(NasM3u8::remove(u"error"_s)));
}

TEST_F(DeviceApi, M3u8AddressWithoutSession)
{
    // Removes the stored user, so there is no session to put into the address. The address is
    // still built and the call does not throw.
    ConnectedSdk::instance().reset();
    EXPECT_TRUE(NasM3u8::mergeUrl().toString().endsWith(u"/hlsvod/merge?sid="_s));
}

TEST_F(DeviceApi, RemoteFileLengthFollowsTheStatus)
{
    // Three outcomes to keep apart: the length of a file that is there, 0 when the device has no
    // such file, and no value when the device gave no answer.
    EXPECT_EQ(await(NasFS::getRemoteFileLength(u"/Photos/a.jpg"_s, u"U1000"_s)), 2048);
    EXPECT_EQ(await(NasFS::getRemoteFileLength(u"/Photos/none.jpg"_s)), 0);
    // A device that cannot be reached: no length.
    server().faults().inject(u"/hollvue/fs/file/*"_s, fixture::Fault::refuse());
    EXPECT_EQ(await(NasFS::getRemoteFileLength(u"/Photos/a.jpg"_s)), std::nullopt);
    // The fault above has no once(), so it would refuse further requests on these paths until it
    // is cleared.
    server().faults().clear();
}

// Collects a stream until next() gives an empty chunk, which marks the end. The stream is taken by
// value, so the coroutine owns it across its suspensions.
QCoro::Task<QByteArray> readAll(std::unique_ptr<ReplyStream> body)
{
    QByteArray all;
    for (QByteArray chunk = co_await body->next(); !chunk.isEmpty(); chunk = co_await body->next())
        all += chunk;
    co_return all;
}

TEST_F(DeviceApi, DownloadsCheckTheStatusBeforeAnyByte)
{
    // The third argument is the offset to start from: of the 2048 bytes of this file the second
    // 1024 arrive.
    auto body = await(NasFS::download(u"/Photos/a.jpg"_s, CancelToken(), 1024, u"U1000"_s));
    EXPECT_EQ(await(readAll(std::move(body))), QByteArray(1024, 'a'));
    try {
        // The exception comes from download() itself, before there is a stream to read.
        await(NasFS::download(u"/Photos/none.jpg"_s, CancelToken()));
        ADD_FAILURE() << "an error page was taken as a body";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.failure().statusCode, 404);
    }
}

TEST_F(DeviceApi, DocumentFilesAreSavedWholeOrNotAtAll)
{
    const SdkUserInfo user = await(database().userDao().getUserInfo())->userInfo;
    // Builds the full address by hand, with the session and the serial number in the query,
    // because downloadDocFile takes a finished URL.
    const auto fileUrl = [&user](const QString &path) {
        QUrl url = ConnectedSdk::instance().wiredUri();
        url.setPath(u"/hollvue/fs/download/U1000"_s + path);
        url.setQuery(u"sid="_s + user.sessionId + u"&nas="_s + user.nasSN);
        return url;
    };
    const QString savePath = QDir::home().filePath(u"readme.txt"_s);
    EXPECT_EQ(await(NasFS::downloadDocFile(CancelToken(), savePath, fileUrl(u"/Documents/readme.txt"_s))), savePath);
    QFile saved(savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "hello from the device\n");
    // QFile refuses to open a file that is already open, so without this the open after the failed
    // download would fail.
    saved.close();

    // Same target as before: the failed download must leave the 22 bytes of the first one in
    // place, neither emptied nor replaced by an error page.
    EXPECT_THROW(await(NasFS::downloadDocFile(CancelToken(), savePath, fileUrl(u"/Documents/none.txt"_s))), HttpError);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "hello from the device\n");
}

TEST_F(DeviceApi, CopiedFileTaskIsFollowedToItsEnd)
{
    // The copy answers with the id of a task, and success here says nothing yet about the file.
    // The task's detail below tells how it ended.
    const auto copy = await(NasFS::copy(u"/Documents"_s, {u"/Photos/a.jpg"_s}, FileOperation::duplicate));
    ASSERT_TRUE(copy.status());
    const auto detail = await(NasTask::getTempTaskDetail(copy.data().taskId()));
    EXPECT_TRUE(detail.status());
    EXPECT_EQ(FormatStatus::from(detail.data().getString("action")), FormatStatus::finished);
    EXPECT_TRUE(detail.data().getBool("status"));
    EXPECT_EQ(detail.data().getInt("progress"), 100);
    // Looks at the device's own files, not at its reports: the copy stands in the target folder
    // under its old name.
    EXPECT_TRUE(device().content().space(u"U1000"_s).contains(u"/Documents/a.jpg"_s));
}

} // namespace
