// Everyday actions on files in the signed-in window: each done through the
// widgets a user touches, each checked by what the user then sees.
#include "everyday_support.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/navigator.h"
#include "nas_core/utils/filesize.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_sdk/download/service/download_manager.h"
#include "testing/device/test_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

using EverydayFiles = EverydayFolderTest;

TEST_P(EverydayFiles, ADoubleClickedPictureOpensTheViewer)
{
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(doubleClickRow(view, u"photo.jpg"_s));
    EXPECT_TRUE(waitUntil([this] { return topRoute() == u"/home/preview"; })) << topRoute().toStdString();
    // The route changes before the picture has to be there, so the picture is checked on its own:
    // the viewer must come to show one of exactly kPhotoSize, which an empty page would not.
    EXPECT_TRUE(waitUntil([this] { return pictureInTheViewer(app.navigator()) == kPhotoSize; }))
        << "the viewer does not show the picture";
}

TEST_P(EverydayFiles, AFileWithoutExtensionIsRefusedWithAnOfferToDownload)
{
    await(DownloadManager::instance().ensureInitialized());
    QTemporaryDir downloads;
    // No files to pick, and the temporary directory as the chosen folder. Declared after
    // `downloads`, it is destroyed first, so the directory outlives it.
    const PickerStandIn pickers({}, downloads.path());
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(doubleClickRow(view, u"notes"_s));
    // The expected text comes from t(), as the dialog's does, so the same check holds in each
    // language the suite runs in.
    ASSERT_TRUE(waitUntil([] { return dialogTexts().contains(t().mine().doNotSupportFormatFileBrowse()); }))
        << dialogTexts().join(u" | "_s).toStdString();
    // The offer taken: the file arrives whole in the chosen folder.
    ASSERT_TRUE(clickButton(t().common().ok())) << dialogTexts().join(u" | "_s).toStdString();
    const QString downloaded = downloads.filePath(u"notes"_s);
    // Compares the bytes rather than testing that the file exists: a half-written file keeps the
    // wait going until the whole content is there or a minute has passed.
    EXPECT_TRUE(waitUntil([&] { return readLocalFile(downloaded) == bytesOf(u"notes"_s); }, std::chrono::seconds(60)))
        << readLocalFile(downloaded).toStdString();
}

TEST_P(EverydayFiles, ADoubleClickedDocumentReachesTheDesktopAsTheDownloadedFile)
{
    DesktopOpenStandIn desktop;
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(doubleClickRow(view, u"readme.txt"_s));
    // Fatal on purpose: first() below needs a non-empty list.
    ASSERT_TRUE(waitUntil([&] { return !desktop.opened.isEmpty(); }));
    EXPECT_EQ(QFileInfo(desktop.opened.first()).fileName(), u"readme.txt"_s);
    // The expected bytes are those of the first entry of `files`, so readme.txt has to stay first
    // in that list.
    EXPECT_EQ(readLocalFile(desktop.opened.first()), files.front().second);
    // The client lives on: a later action still answers.
    ASSERT_TRUE(doubleClickRow(view, u"notes"_s));
    EXPECT_TRUE(waitUntil([] { return dialogTexts().contains(t().mine().doNotSupportFormatFileBrowse()); }));
    closeDialogs();
}

TEST_P(EverydayFiles, ADocumentWithoutAnApplicationToOpenItSaysSo)
{
    DesktopOpenStandIn desktop(false);
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(doubleClickRow(view, u"readme.txt"_s));
    ASSERT_TRUE(waitUntil([&] { return !desktop.opened.isEmpty(); }));
    // The message names the folder, not the file: /tmp/x/readme.txt gives /tmp/x, written with the
    // platform's own separators.
    const QString folder = QDir::toNativeSeparators(QFileInfo(desktop.opened.first()).absolutePath());
    EXPECT_TRUE(waitUntil([&] { return toastShown() == t().file().noApplicationOpensFile(folder); })) << toastShown().toStdString();
    // The client lives on: a later action still answers.
    ASSERT_TRUE(doubleClickRow(view, u"notes"_s));
    EXPECT_TRUE(waitUntil([] { return dialogTexts().contains(t().mine().doNotSupportFormatFileBrowse()); }));
    closeDialogs();
}

TEST_P(EverydayFiles, AnArchiveExtractedFromItsMenuShowsItsFolder)
{
    QAbstractItemView *view = openEverydayFolder();
    ASSERT_TRUE(chooseFromRowMenu(view, u"pack.zip"_s, t().mine().decompression()));
    // The question is optional here: if it does not come up within a second, the test goes on
    // without answering.
    if (waitUntil([] { return dialogTexts().contains(t().file().whetherExtractCurrentDirectory()); }, std::chrono::seconds(1))) {
        // Either label will do. The second click is tried only when the first finds no button.
        ASSERT_TRUE(clickButton(t().common().confirm()) || clickButton(t().common().ok()));
    }
    EXPECT_TRUE(waitUntil([] { return toastShown() == t().mine().decompressionSuccess(); }));
    // The view is fetched again on each poll because the list may be replaced when the folder
    // reloads; the pointer from before the extraction is not relied on.
    EXPECT_TRUE(waitUntil([&] { return (view = folderView(page)) && findRow(view, u"pack"_s).isValid(); }));
    // Checked in the device's own content, not on screen: pack.zip must have been unpacked into a
    // folder named pack.
    EXPECT_EQ(content().space(kOwner).value(kFolder + u"/pack/inside.txt"_s).content, QByteArray("packed"));
}

TEST_P(EverydayFiles, AUsbDriveAppearsInAndLeavesTheFilesRoot)
{
    FilePage *files = openFolder(u"/"_s);
    QAbstractItemView *view = nullptr;
    // Each call refreshes `view`, leaving it null while the page has no list, so callers must test
    // it before use.
    const auto driveShown = [&] { return (view = folderView(files)) && findRow(view, u"FAKEUSB"_s).isValid(); };
    ASSERT_TRUE(waitUntil(driveShown));

    const std::optional<fixture::UsbDrive> drive = sdk.nas().unplugUsb(u"sdb"_s);
    ASSERT_TRUE(drive);
    // A missing drive alone proves little, since a page still loading shows none either. The
    // everyday folder must be listed at the same time. driveShown() runs first and so updates
    // `view` for the rest of the condition. mid(1) drops the leading slash, "/abc" becoming "abc".
    EXPECT_TRUE(waitUntil([&] { return !driveShown() && view && findRow(view, kFolder.mid(1)).isValid(); }));

    // The very drive that unplugUsb handed back goes in again, so the same name must reappear.
    sdk.nas().plugUsb(*drive);
    EXPECT_TRUE(waitUntil(driveShown));
}

TEST_P(EverydayFiles, FolderDetailsShowTheFolderSize)
{
    FilePage *files = openFolder(u"/"_s);
    QAbstractItemView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = folderView(files)) && findRow(view, kFolder.mid(1)).isValid(); }));
    ASSERT_TRUE(chooseFromRowMenu(view, kFolder.mid(1), t().common().details()));
    qint64 total = 0;
    // The local `files` page hides the fixture's member, hence `this->`. The sum matches the
    // folder's size only while the folder holds nothing but these files: 10 and 20 bytes make 30.
    for (const auto &file : this->files)
        total += file.second.size();
    // Matches a whole text of the dialog, so the size must stand in a label of its own, formatted
    // as filesize() does it.
    EXPECT_TRUE(waitUntil([&] { return dialogTexts().contains(filesize(total)); }))
        << dialogTexts().join(u" | "_s).toStdString();
    // Needs no wait of its own: once the size is shown, the "calculating" placeholder must already
    // be gone.
    EXPECT_FALSE(dialogTexts().contains(t().common().beCalculating()));
    closeDialogs();
}

// Runs each test above once per language; without an instantiation a TEST_P has no parameters to
// run with.
INSTANTIATE_TEST_SUITE_P(Languages, EverydayFiles, pageFitLanguages(), pageFitLanguageName);

// Real media on the device: the player and the music player play them.
class EverydayOpenMedia : public EverydayTest
{
protected:
    void SetUp() override
    {
        // Skipping here leaves out the test body, but TearDown still runs, so it must cope with
        // nothing having been played.
        if (!fixture::test_media::available())
            GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
        fixture::test_media::addTo(content(), kOwner);
    }

    // The music manager is a single instance shared by the tests, so it is disposed of and awaited
    // here, lest a song play on into the next test.
    void TearDown() override { await(MusicPlayManager::instance().dispose(true)); }
};

TEST_P(EverydayOpenMedia, ADoubleClickedVideoPlays)
{
    FilePage *files = openFolder(fixture::test_media::videoFolder);
    QAbstractItemView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = folderView(files)) && findRow(view, fixture::test_media::clipName).isValid(); }));
    ASSERT_TRUE(doubleClickRow(view, fixture::test_media::clipName));
    MediaKitPlayerPage *player = pressPlayInTheViewer(app.navigator());
    ASSERT_NE(player, nullptr) << topRoute().toStdString();
    EXPECT_TRUE(reachesPlaying(player));
    // A duration above zero shows that the media was really read, beyond the player's state saying
    // that it plays.
    EXPECT_GT(player->state().totalDuration().count(), 0);
    EXPECT_FALSE(player->errorLabel()->isVisible()) << player->errorLabel()->text().toStdString();
    EXPECT_EQ(shownTitle(player), fixture::test_media::clipName);
}

TEST_P(EverydayOpenMedia, ADoubleClickedSongPlays)
{
    FilePage *files = openFolder(fixture::test_media::musicFolder);
    const QString song = fixture::test_media::songNames().first();
    QAbstractItemView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = folderView(files)) && findRow(view, song).isValid(); }));
    ASSERT_TRUE(doubleClickRow(view, song));
    ASSERT_TRUE(waitUntil([this] { return topRoute() == u"/home/musicPlayer"; })) << topRoute().toStdString();
    // Reaching the player page is not enough: the manager itself must report that it is playing.
    EXPECT_TRUE(waitUntil([] { return MusicPlayManager::instance().playing.value(); }));
    // The page names the song.
    auto *title = app.navigator().current()->page()->findChild<QLabel *>(u"musicTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    // The title is looked up by its object name and must equal the name of the row clicked,
    // extension included if the row has one.
    EXPECT_EQ(title->text(), song);
}

INSTANTIATE_TEST_SUITE_P(Languages, EverydayOpenMedia, pageFitLanguages(), pageFitLanguageName);

} // namespace
