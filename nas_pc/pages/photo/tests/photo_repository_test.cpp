// The photo repository against the fake device: the first load in two
// steps, reloads one after the other, the device filter and the selection.
#include "file_test_support.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "testing/device/exif_date.h"
#include "testing/http/fault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the terminal's file_name on the device and as the filter value set on the
// repository, so the two can't drift apart.
const QString kPhone = u"Pixel 8"_s;
const QString kRepositoryAlbumCall = u"/hollvue/dcim/getAlbumSlimAll"_s;

class PhotoRepository : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The terminal entry ties the phone's name to its backup folder; filtering by that name is
        // expected to give the photos below this folder.
        FileBrowserEnvironment::content().terminals.append(
            Json{{"file_name", kPhone.toStdString()}, {"absolute_path", "/Backup/Pixel 8"}});
        // Only the photos below are pictures or videos.
        FileBrowserEnvironment::content().take(u"U1000"_s, u"/Photos"_s);
        FileBrowserEnvironment::content().take(u"U1000"_s, u"/Movies"_s);
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Backup"_s);
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Backup/Pixel 8"_s);
        // These 250 and the 30 below make the 280 entries that the tests count. The zero padding
        // makes the paths sort in the order of i.
        for (int i = 0; i < 250; ++i)
            addPhoto(u"/Backup/Camera %1.jpg"_s.arg(i, 3, 10, QChar(u'0')), i);
        for (int i = 0; i < 30; ++i)
            addPhoto(u"/Backup/Pixel 8/Shot %1.jpg"_s.arg(i, 2, 10, QChar(u'0')), i);
        // The tests compare the album requests from the very first one, so requests made during
        // the set-up must not stay in the log.
        FileBrowserEnvironment::device().server().log().clear();
        // Notes the size at each change, so a test sees the states in between, such as 100 before
        // 280, and not just the last one.
        QObject::connect(&repository.items, &ObservableSignals::changed, &repository,
                         [this] { itemCounts.push_back(repository.items().size()); });
    }

    // Integer division puts three photos on each date: 0, 1 and 2 fall on 2024-01-01, 3 on
    // 2024-01-02 and 249 on 2024-03-24. The 30 phone shots therefore share the first ten dates
    // with camera photos.
    static void addPhoto(const QString &path, int day)
    {
        FileBrowserEnvironment::content().addFile(u"U1000"_s, path, "picture");
        FileBrowserEnvironment::files()[path].modifyTime = QDate(2024, 1, 1).addDays(day / 3).toString(Qt::ISODate)
                                                         + u" 12:00:00"_s;
    }

    // "model size" of every album request, in order; size "-" when not sent.
    QStringList albumQueries() const
    {
        // A request without a model shows as "?", which makes a comparison fail visibly instead of
        // being mistaken for a real filter.
        QStringList queries;
        for (const fixture::HttpRequest &request : FileBrowserEnvironment::device().server().log().withPath(kRepositoryAlbumCall))
            queries.append(request.queryValue(u"model"_s).value_or(u"?"_s) + u' '
                           + request.queryValue(u"size"_s).value_or(u"-"_s));
        return queries;
    }

    // Declared before the repository so that it is built first and destroyed last: the repository
    // has its environment for its whole life.
    FileBrowserEnvironment env;
    RemoteRepository repository;
    std::vector<qsizetype> itemCounts;
};

} // namespace

TEST_F(PhotoRepository, FirstLoadShowsAHundredThenTheWholeAlbum)
{
    EXPECT_TRUE(env.run(repository.reloadData()));
    EXPECT_EQ(albumQueries(), (QStringList{u"ALL 100"_s, u"ALL -"_s}));
    EXPECT_EQ(itemCounts, (std::vector<qsizetype>{100, 280}));
    const PhotoRows &rows = *repository.groupItems();
    // Each group adds one header row to the 280 photos, so the check holds for any number of days.
    EXPECT_EQ(rows.rows.size(), rows.groups.size() + 280);
    EXPECT_TRUE(rows.rows.front().header);

    env.run(repository.reloadData());
    // Skips the two requests of the first load: a later reload asks for the whole album at once,
    // without a first page of 100.
    EXPECT_EQ(albumQueries().mid(2), QStringList{u"ALL -"_s});
}

// Two reloads at once (a refresh and a file event): the second waits for
// the first, so the first page never comes after the whole album.
TEST_F(PhotoRepository, ReloadsRunOneAfterTheOther)
{
    // A QCoro task starts when it is called, so all three reloads are under way before the first
    // is waited for.
    QCoro::Task<bool> first = repository.reloadData();
    QCoro::Task<bool> second = repository.reloadData();
    QCoro::Task<bool> third = repository.reloadData();
    env.run(std::move(first));
    env.run(std::move(second));
    env.run(std::move(third));
    // Three reloads make three requests, not four: the first takes two, and the two that wait
    // behind it add a single one between them.
    EXPECT_EQ(albumQueries(), (QStringList{u"ALL 100"_s, u"ALL -"_s, u"ALL -"_s}));
    EXPECT_EQ(itemCounts, (std::vector<qsizetype>{100, 280, 280}));
}

// The filter changes while the first page is on its way: that answer is
// dropped and the timeline shows the phone's entries alone.
TEST_F(PhotoRepository, AStaleAnswerIsDropped)
{
    fixture::HttpServer &server = FileBrowserEnvironment::device().server();
    // Holds back just the first album answer; the requests after it are answered as usual.
    server.faults().inject(kRepositoryAlbumCall, fixture::Fault::hold().once());
    QCoro::Task<bool> stale = repository.reloadData();
    // The filter may change only once the device has received the first request, otherwise no
    // answer would be on its way to go stale.
    ASSERT_TRUE(processEventsUntil([&] { return server.heldReplyCount() == 1; }));
    repository.machine.set(kPhone);
    QCoro::Task<bool> chosen = repository.reloadData();
    // Must come before the first run, which would otherwise wait for an answer that is still held.
    server.releaseHeldReplies();
    env.run(std::move(stale));
    env.run(std::move(chosen));
    EXPECT_EQ(albumQueries(), (QStringList{u"ALL 100"_s, kPhone + u" -"_s, kPhone + u" -"_s}));
    // No 100 and no 280 appear: the dropped first page never reached the items, and both changes
    // carry the phone's 30 shots.
    EXPECT_EQ(itemCounts, (std::vector<qsizetype>{30, 30}));
}

TEST_F(PhotoRepository, DeviceFilterListsThePhonesAndNarrowsTheAlbum)
{
    env.run(repository.loadMachineList());
    QStringList names;
    for (const SdkListDev &machine : repository.machineList())
        names.append(machine.getString("file_name"));
    EXPECT_EQ(names, (QStringList{u"ALL"_s, u"phone"_s, kPhone}));

    repository.machine.set(kPhone);
    repository.typeIndex.set(1);
    env.run(repository.reloadData());
    EXPECT_EQ(repository.items().size(), 30);
    EXPECT_TRUE(repository.items().pathAt(0).startsWith(u"/Backup/Pixel 8/"_s));
    // The last logged request belongs to the reload above; it shows that type index 1 goes out as
    // ftype PIC.
    const auto request = FileBrowserEnvironment::device().server().log().withPath(kRepositoryAlbumCall).last();
    EXPECT_EQ(request.queryValue(u"ftype"_s), u"PIC"_s);

    FileBrowserEnvironment::device().server().faults().inject(u"/hollvue/user/getTerminalList"_s,
                                                               fixture::Fault::malformedBody().once());
    env.run(repository.loadMachineList());
    // With the device's answer unreadable, "ALL" is still there, so that entry does not depend on
    // the answer, and the earlier machines are gone. The size is asserted because front() needs an
    // entry.
    ASSERT_EQ(repository.machineList().size(), 1);
    EXPECT_EQ(repository.machineList().front().getString("file_name"), u"ALL"_s);
}

TEST_F(PhotoRepository, SelectionAndSelectionMode)
{
    env.run(repository.reloadData());
    // All three are dated 2024-01-01, as i / 3 is 0 for each.
    const QStringList day{u"/Backup/Camera 000.jpg"_s, u"/Backup/Camera 001.jpg"_s, u"/Backup/Camera 002.jpg"_s};
    // An empty list counts as selected, since it has no entry that is unselected.
    EXPECT_TRUE(repository.isSelect({}));
    repository.selectItems({day[0]});
    repository.selectItems(day); // partly selected: selects the rest
    EXPECT_TRUE(repository.isSelect(day));
    QStringList selected;
    for (const SdkPhotoRemote &photo : repository.getSelect())
        selected.append(photo.absolutePath());
    // The order in which the selection is handed out doesn't matter here; sorting brings it into
    // the path order of `day`.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, day);
    repository.selectItems(day); // all selected: unselects the day
    EXPECT_TRUE(repository.selectSet().isEmpty());

    // The same call turns the mode on and, when repeated below, off again; turning it off also
    // empties the selection.
    repository.setCreateAlbum();
    repository.selectItems({day[1]});
    EXPECT_TRUE(repository.isCreateAlbum());
    EXPECT_TRUE(repository.showSelect());
    repository.setCreateAlbum();
    EXPECT_FALSE(repository.isCreateAlbum());
    EXPECT_FALSE(repository.showSelect());
    EXPECT_TRUE(repository.selectSet().isEmpty());
}

// The device dates a picture by its Exif block and lists a live photo's
// motion part as part of the picture, not as an entry.
TEST_F(PhotoRepository, CaptureTimesAndLivePhotosComeFromTheFiles)
{
    const QString path = u"/Backup/Pixel 8/Live.jpg"_s;
    const QByteArray jpeg = fixture::withExifDate(QByteArray("\xFF\xD8\xFF\xD9", 4),
                                                  QDateTime(QDate(2019, 3, 4), QTime(5, 6, 7)));
    // Makes sure the fixture reads back the date it wrote before the device's answer is judged by
    // it.
    EXPECT_EQ(fixture::exifDate(jpeg), u"2019-03-04 05:06:07"_s);
    FileBrowserEnvironment::content().addFile(u"U1000"_s, path, jpeg);
    FileBrowserEnvironment::content().addFile(u"U1000"_s, path + u".livp.mov"_s, "motion");
    repository.machine.set(kPhone);
    env.run(repository.reloadData());
    const SdkPhotoAlbum &album = repository.items();
    // The 30 shots and Live.jpg; a motion part listed as an entry of its own would make it 32.
    ASSERT_EQ(album.size(), 31);
    const qsizetype last = album.size() - 1; // the oldest comes last
    EXPECT_EQ(album.pathAt(last), path);
    // The year 2019 can come only from the Exif block, and being older than every 2024 shot it
    // also puts the picture last.
    EXPECT_EQ(album.at(last).getString("create_time"), u"2019-03-04 05:06:07"_s);
    EXPECT_TRUE(album.livpAt(last));
    EXPECT_FALSE(album.livpAt(0));
}
