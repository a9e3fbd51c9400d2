// The fake device's file calls over its content: temporary tasks on the
// fixture's clock with their faults, real extraction of a zip archive, the
// plugged USB drives, the file changes behind copy, move, delete and rename,
// and the demo's operations.
#include "testing/demo/demo_operations.h"
#include "testing/device/fake_device.h"
#include "testing/device/zip_archive.h"
#include "testing/tests/network_test_support.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace fixture;
using Json = nlohmann::ordered_json;
using namespace fixture::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own device with one user and an open session. Time moves only when a test
// advances the clock, so task progress is exact and nothing sleeps.
class FileTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server keeps a pointer to the clock, which is declared before the device and so is
        // destroyed after it. Keep that member order.
        device.server().setClock(&clock);
        device.state().addUser({QStringLiteral("13900000001"), owner, QString(), true});
        sid = device.state().openSession(QStringLiteral("13900000001"));
        const auto listening = device.listen(QHostAddress(QStringLiteral("127.0.0.2")));
        // A fatal failure here makes gtest skip the test body, so no test reads an endpoint that
        // was never set.
        ASSERT_TRUE(listening);
        endpoint = *listening;
    }

    // The reply's JSON object to a call with the session's keys.
    Json call(const QString &path, const QByteArray &body = {}, const QString &query = {})
    {
        QUrl url = urlOf(endpoint, QStringLiteral("/hollvue/") + path);
        // The separator is added only after a query of the caller's own: "task=7" becomes
        // "task=7&sid=...&nas=...", and an empty one starts straight at "sid=".
        url.setQuery(query + (query.isEmpty() ? u""_s : u"&"_s) + QStringLiteral("sid=") + sid + QStringLiteral("&nas=")
                     + device.state().serial());
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The body picks the method: an empty one sends a GET, anything else a POST. A POST
        // without a body cannot be sent through this helper.
        QNetworkReply *reply = body.isEmpty() ? manager->get(request) : manager->post(request, body);
        if (!waitForFinished(reply))
            return Json::object();
        reply->deleteLater();
        // Exceptions are off, so a reply that is not JSON gives a discarded value. Reading a typed
        // field from that, or from the empty object of a timed-out call, throws, and gtest reports
        // the test as failed.
        return Json::parse(reply->readAll().toStdString(), nullptr, false);
    }

    Json task(const QString &id) { return call(QStringLiteral("task/getTempTaskDetail"), {}, u"task="_s + id)["data"]; }
    // Looks into the owner's stored files directly, without a request, so it checks the effect of
    // a call independently of what the device replies.
    bool has(const QString &path) { return device.content().space(owner).contains(path); }

    ManualClock clock;
    FakeDevice device;
    QString sid;
    Endpoint endpoint;
    std::unique_ptr<QNetworkAccessManager> manager = makeManager();
};

TEST(ZipArchive, ReadsWhatItWritesAndRefusesTheRest)
{
    // The entries cover a folder (trailing slash, no content), a small file, and a non-ASCII name
    // whose 70000 bytes exceed what a 16-bit length could count (65535).
    const QList<ZipEntry> entries{{QStringLiteral("docs/"), {}}, {QStringLiteral("docs/a.txt"), "alpha"},
                                  {QStringLiteral("说明.txt"), QByteArray(70000, 'x')}};
    const QByteArray archive = writeZip(entries);
    const auto read = readZip(archive);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3);
    EXPECT_EQ(read->at(1).content, "alpha");
    EXPECT_EQ(read->at(2).name, QStringLiteral("说明.txt"));

    QByteArray corrupt = archive;
    // Finding "alpha" relies on the writer storing content uncompressed. Changing one byte to give
    // "Alpha" leaves every length as it was, so only a check of the content itself can refuse the
    // archive.
    corrupt[archive.indexOf("alpha")] = 'A';
    EXPECT_FALSE(readZip(corrupt));
    EXPECT_FALSE(readZip("not a zip"));
    // A name that climbs out of the target folder, or starts at the root, makes the reader refuse
    // the whole archive, although the writer accepts both.
    EXPECT_FALSE(readZip(writeZip({{QStringLiteral("../escape.txt"), "x"}})));
    EXPECT_FALSE(readZip(writeZip({{QStringLiteral("/abs.txt"), "x"}})));
}

TEST_F(FileTasks, ExtractionRunsOnTheClockAndUnpacksTheArchive)
{
    device.content().addFile(owner, QStringLiteral("/Documents/pack.zip"),
                             writeZip({{QStringLiteral("inner/b.txt"), "bee"}, {QStringLiteral("a.txt"), "ay"}}));
    // The target folder is made first and then passed to the unzip call as its destination.
    ASSERT_TRUE(call(QStringLiteral("fs/mkdir"), R"({"path":"/Documents/pack"})")["status"].get<bool>());
    const QString id = QString::fromStdString(call(QStringLiteral("fs/unzip"), R"({"path":"/Documents/pack.zip","dst_dir":"/Documents/pack"})")
                           ["data"]["task_id"].get<std::string>());
    EXPECT_EQ(task(id)["action"].get<std::string>(), std::string("Decompressing"));
    // Half of the extraction's 3 s: 1500 of 3000 ms gives progress 50, and the second 1500 ms
    // finishes it. A different default duration for this task would break both checks.
    clock.advance(1500ms);
    EXPECT_EQ(task(id)["progress"].get<int>(), 50);
    // The files appear at the end of the task and not bit by bit, so at half time there is nothing
    // in the folder yet.
    EXPECT_FALSE(has(QStringLiteral("/Documents/pack/a.txt")));
    clock.advance(1500ms);
    EXPECT_EQ(task(id)["action"].get<std::string>(), std::string("Finished"));
    EXPECT_EQ(device.content().space(owner).value(QStringLiteral("/Documents/pack/inner/b.txt")).content, "bee");
    // The archive has no entry for "inner/" itself, so the folder has to be created from the path
    // of inner/b.txt.
    EXPECT_TRUE(device.content().space(owner).value(QStringLiteral("/Documents/pack/inner")).isDir);
    EXPECT_TRUE(has(QStringLiteral("/Documents/pack/a.txt")));
}

// One way for a copy task to end: the fault put in beforehand, whether the client cancels, and
// then what the task's record and the content must show.
struct TaskEndCase
{
    const char *name;
    TempTaskFaults fault;
    bool cancelByCall;
    // Expected status of the record. It is false only in the row with an error; a cancelled or
    // hanging task still reports true.
    bool status;
    bool cancelled;
    // The last action shown. A task that does not get to its end stays at "Copying".
    const char *action;
    bool copied;
};

class TaskEnd : public FileTasks, public ::testing::WithParamInterface<TaskEndCase>
{
};

TEST_P(TaskEnd, EndsAsTheFaultSays)
{
    const TaskEndCase &c = GetParam();
    // The duration is set and the fault injected before the copy is requested, so that both are in
    // place when the task starts.
    device.tempTasks().setDuration(QStringLiteral("COPY"), 2s);
    device.tempTasks().inject(c.fault);
    const QString id = QString::fromStdString(call(QStringLiteral("fs/cp"), R"({"dst_dir":"/Documents","pathL":["/Photos/a.jpg"]})")["data"]
                           ["task_id"].get<std::string>());
    ASSERT_FALSE(id.isEmpty());
    // Cancels while the clock still stands at the start, so the copy cannot have finished before
    // the call arrives.
    if (c.cancelByCall) {
        EXPECT_TRUE(call(QStringLiteral("task/cancelTempTask"), {}, u"task="_s + id)["status"].get<bool>());
    }
    // Five times the 2 s duration, so a copy that is still missing afterwards is down to the fault
    // or the cancel and not to too little time.
    clock.advance(10s);
    const Json record = task(id);
    EXPECT_EQ(record["status"].get<bool>(), c.status);
    EXPECT_EQ(record["bNeedCancel"].get<bool>(), c.cancelled);
    EXPECT_EQ(record["action"].get<std::string>(), std::string(c.action));
    EXPECT_EQ(has(QStringLiteral("/Documents/a.jpg")), c.copied);
}

// The first three values of a fault are an error text, a cancel on the device and a task that
// never finishes. Only "Done" leaves the file at its destination; the two cancelled rows must look
// the same whichever side cancelled.
INSTANTIATE_TEST_SUITE_P(
    Table, TaskEnd,
    ::testing::Values(TaskEndCase{"Done", {}, false, true, false, "Finished", true},
                      TaskEndCase{"Failed", {QStringLiteral("Disk error"), false, false, 1}, false, false, false,
                                  "Copying", false},
                      TaskEndCase{"CancelledOnTheDevice", {std::nullopt, true, false, 1}, false, true, true, "Copying",
                                  false},
                      TaskEndCase{"CancelledByTheClient", {}, true, true, true, "Copying", false},
                      TaskEndCase{"NeverFinishing", {std::nullopt, false, true, 1}, false, true, false, "Copying",
                                  false}),
    [](const auto &info) { return std::string(info.param.name); });

// The steps build on one another: later ones use the names and folders that earlier ones left
// behind, so their order matters. The clock is never advanced, so with default durations each
// operation must be complete once its call has returned.
TEST_F(FileTasks, CopyMoveDeleteRenameAndNewFolderChangeTheContent)
{
    EXPECT_EQ(call(QStringLiteral("fs/cp"), R"({"dst_dir":"/Documents","pathL":["/Photos"]})")["status"].get<bool>(), true);
    EXPECT_TRUE(has(QStringLiteral("/Documents/Photos/a.jpg")));
    EXPECT_TRUE(has(QStringLiteral("/Photos/a.jpg")));
    // Into itself, and onto existing names without an answer.
    EXPECT_EQ(call(QStringLiteral("fs/mv"), R"({"dst_dir":"/Documents/Photos","pathL":["/Documents"]})")["msg"].get<std::string>(),
              std::string("MSG_INVALID_PARAMETER"));
    const Json again = call(QStringLiteral("fs/cp"), R"({"dst_dir":"/Documents","pathL":["/Photos"]})");
    EXPECT_EQ(again["msg"].get<std::string>(), std::string("MSG_NEED_CONFIRM"));
    // Counts the selected paths that clash and not the files beneath them: the folder Photos is
    // one, although it holds two pictures.
    EXPECT_EQ(again["data"]["duplication_num"].get<int>(), 1);

    EXPECT_TRUE(call(QStringLiteral("fs/mv"), R"({"dst_dir":"/","pathL":["/Movies/film.mp4"]})")["status"].get<bool>());
    EXPECT_TRUE(has(QStringLiteral("/film.mp4")));
    EXPECT_FALSE(has(QStringLiteral("/Movies/film.mp4")));

    EXPECT_TRUE(call(QStringLiteral("fs/rename"), R"({"path":"/film.mp4","new_name":"clip.mp4"})")["status"].get<bool>());
    // The folder Movies is still there after its film was moved away, so its name is taken and the
    // rename is refused.
    EXPECT_EQ(call(QStringLiteral("fs/rename"), R"({"path":"/clip.mp4","new_name":"Movies"})")["msg"].get<std::string>(),
              std::string("MSG_ALREADY_EXIST"));
    EXPECT_TRUE(call(QStringLiteral("fs/mkdir"), R"({"path":"/Movies/New"})")["status"].get<bool>());
    // A missing parent is not created along the way; the call fails instead.
    EXPECT_EQ(call(QStringLiteral("fs/mkdir"), R"({"path":"/Nope/New"})")["msg"].get<std::string>(), std::string("MSG_NOTFOUND"));

    // Select-all delete of /Documents but the name readme.txt.
    EXPECT_TRUE(call(QStringLiteral("fs/handleDirWithExclude"),
                     R"({"action":"del","dir":"/Documents","excludeL":["readme.txt"],"dst_dir":null})")["status"].get<bool>());
    EXPECT_FALSE(has(QStringLiteral("/Documents/Photos")));
    EXPECT_TRUE(has(QStringLiteral("/Documents/readme.txt")));
    ASSERT_EQ(device.content().recycleBin.size(), 1);
    // One delete makes one record in the bin. Its three entries are the folder /Documents/Photos
    // and the copied a.jpg and b.jpg.
    EXPECT_EQ(device.content().recycleBin.first().files.size(), 3);
}

// The motion part is tied to its picture by name alone: the picture's full name followed by
// ".livp.mov".
TEST_F(FileTasks, ALivePhotosMotionPartIsListedOnlyThroughItsPictureAndGoesWithIt)
{
    device.content().addFile(owner, u"/Photos/live.jpg"_s, "picture");
    device.content().addFile(owner, u"/Photos/live.jpg.livp.mov"_s, "motion");
    device.content().addFile(owner, u"/Photos/lost.jpg.livp.mov"_s, "motion without its picture");
    // Turns entries into names and marks those with a motion part by a star, so one list
    // comparison checks names, order and flag together.
    const auto listed = [this](const Json &entries) {
        QStringList names;
        for (const Json &entry : entries)
            names.append(QString::fromStdString(entry["file_name"].get<std::string>()) + (entry["has_livp"].get<bool>() ? u"*"_s : u""_s));
        return names;
    };
    // live.jpg.livp.mov is left out because live.jpg stands for it, while the part without a
    // picture is listed as an ordinary file so that it stays reachable.
    EXPECT_EQ(listed(call(u"fs/file/Photos"_s, {}, u"page=0&size=100"_s)["data"]),
              QStringList({u"a.jpg"_s, u"b.jpg"_s, u"live.jpg*"_s, u"lost.jpg.livp.mov"_s}));
    EXPECT_EQ(listed(call(u"es/file"_s, {}, u"q=live&page=0&size=50"_s)["data"]["list"]), QStringList({u"live.jpg*"_s}));
    // The four are a.jpg, b.jpg, live.jpg and the lone motion part. The count has to agree with
    // the listing and leave out the hidden file.
    EXPECT_EQ(call(u"fs/getFileListWithExclude"_s, R"({"dir":"/Photos","excludeL":[]})")["data"]["count"].get<int>(), 4);

    // The motion part must follow both steps: live.jpg.livp.mov becomes kept.jpg.livp.mov, then
    // moves to /Documents. Neither name may remain in /Photos.
    EXPECT_TRUE(call(u"fs/rename"_s, R"({"path":"/Photos/live.jpg","new_name":"kept.jpg"})")["status"].get<bool>());
    EXPECT_TRUE(call(u"fs/mv"_s, R"({"dst_dir":"/Documents","pathL":["/Photos/kept.jpg"]})")["status"].get<bool>());
    EXPECT_TRUE(has(u"/Documents/kept.jpg.livp.mov"_s));
    EXPECT_FALSE(has(u"/Photos/live.jpg.livp.mov"_s) || has(u"/Photos/kept.jpg.livp.mov"_s));
    EXPECT_TRUE(call(u"fs/rm"_s, R"({"pathL":["/Documents/kept.jpg"]})")["status"].get<bool>());
    EXPECT_FALSE(has(u"/Documents/kept.jpg.livp.mov"_s));
    ASSERT_EQ(device.content().recycleBin.size(), 1);
    // The picture and its motion part share one record, though the call named only the picture.
    EXPECT_EQ(device.content().recycleBin.first().files.size(), 2);
}

TEST_F(FileTasks, PluggedDrivesAreListedAtTheRootAndHoldTheirFiles)
{
    // Reads the root listing anew at each call and stars the USB entries, so it can be compared
    // before and after unplugging.
    const auto rootNames = [this] {
        QStringList names;
        const Json root = call(QStringLiteral("fs/file/"), {}, QStringLiteral("page=0&size=100"));
        for (const Json &entry : root["data"])
            names.append(QString::fromStdString(entry["file_name"].get<std::string>()) + (entry["is_usb"].get<bool>() ? u"*"_s : u""_s));
        return names;
    };
    EXPECT_EQ(rootNames(), QStringList({QStringLiteral("Documents"), QStringLiteral("Movies"), QStringLiteral("Photos"),
                                        QStringLiteral("sdb1*")}));
    EXPECT_TRUE(call(QStringLiteral("fs/cp"), R"({"dst_dir":"/sdb1","pathL":["/Photos/a.jpg"]})")["status"].get<bool>());
    // A path under /sdb1 is stored in the USB space and not in the owner's, which is why has()
    // would not find it.
    EXPECT_TRUE(device.content().space(DeviceContent::usbSpace).contains(QStringLiteral("/sdb1/a.jpg")));

    // Unplugging takes the drive's name, "sdb", while the root lists its partition, "sdb1"; the
    // partition has to go with its drive.
    ASSERT_TRUE(device.content().unplugUsb(QStringLiteral("sdb")));
    EXPECT_EQ(rootNames().size(), 3);
    EXPECT_TRUE(call(QStringLiteral("usb/getUSBInfo"))["data"]["usbInfo"].empty());
    EXPECT_EQ(call(QStringLiteral("fs/file/sdb1"), {}, QStringLiteral("page=0&size=100"))["msg"].get<std::string>(),
              std::string("MSG_NOTFOUND"));

    device.content().plugUsb({QStringLiteral("sdb"), QStringLiteral("Stick"), {{QStringLiteral("sdb1"), QStringLiteral("MINE")}}});
    const Json drive = call(QStringLiteral("usb/getUSBInfo"))["data"]["usbInfo"]["sdb"];
    EXPECT_EQ(drive["part"][0]["label"].get<std::string>(), std::string("MINE"));
    const Json files = call(QStringLiteral("fs/file/sdb1"), {}, QStringLiteral("page=0&size=100"))["data"];
    // One file is expected although the test copies nothing to the drive after plugging it in
    // again.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0]["is_usb"].get<bool>());
}

// The demo device lists no operation until one is started: the client's task
// entry spins while one runs. The user's own take a moment.
TEST_F(FileTasks, TheDemoRunsNoOperationUntilOneIsStarted)
{
    seedDemoOperations(device);
    EXPECT_EQ(call(QStringLiteral("task/getOperationTaskList"))["data"], Json::array());
    // Seeding gives these types a duration of 2 s. Without it they complete at once, as the copy,
    // move and delete tests above rely on.
    for (const QString &type : {u"COPY"_s, u"MOVE"_s, u"RM"_s})
        EXPECT_EQ(device.tempTasks().duration(type), 2s) << type.toStdString();
}

} // namespace
