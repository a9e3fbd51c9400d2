// The photo page on the main road against the fake device: tabs and the
// device filter choose what the device is asked for, a tile opens the viewer
// at its entry or starts the selection, the selection row follows, and an
// empty tab is still pulled and refreshed with F5.
#include "close_while_loading.h"
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/photo/machine_widget.h"
#include "nas_pc/pages/photo/photo_empty_widget.h"
#include "nas_pc/pages/photo/photo_grid_view.h"
#include "nas_pc/pages/photo/photo_more_button.h"
#include "nas_pc/pages/photo/photo_page.h"
#include "nas_pc/pages/photo/remote_repository.h"
#include "nas_pc/pages/preview/preview_route.h"
#include "nas_pc/pages/widgets/dialog_file_opt_widget.h"
#include "nas_pc/pages/widgets/file_dialog_views.h"
#include "nas_pc/pages/widgets/photo_detail_widget.h"
#include "nas_sdk/api/media.h"
#include "nas_sdk/util/clock.h"
#include "testing/device/test_media.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPageAlbumCall = u"/hollvue/dcim/getAlbumSlimAll"_s;

bool albumHolds(const SdkPhotoAlbum &album, const QString &path)
{
    for (qsizetype i = 0; i < album.size(); ++i) {
        if (album.pathAt(i) == path)
            return true;
    }
    return false;
}

class PhotoPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The viewer route records what it is opened with.
        for (const char *name : {"/home", kPreviewRoute})
            routes.add(RouteEntry{QString::fromLatin1(name), [](const RouteSettings &) { return new QWidget; }});
        navigator = std::make_unique<Navigator>(routes, Locator::instance());
        navigator->makeRoot();
        navigator->openInitial(u"/home"_s);
        FileBrowserEnvironment::content().terminals.append(Json{{"file_name", "Pixel 8"}, {"absolute_path", "/Pixel"}});
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Pixel"_s);
        for (int i = 0; i < 12; ++i) {
            const QString path = u"/Pixel/IMG_%1.jpg"_s.arg(i, 2, 10, QChar(u'0'));
            FileBrowserEnvironment::content().addFile(u"U1000"_s, path, "picture");
            FileBrowserEnvironment::files()[path].modifyTime = u"2024-06-0%1 10:00:00"_s.arg(1 + i / 6);
        }
        new DialogHost(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new Photo;
        layout->addWidget(page);
        window.resize(1080, 720);
        window.show();
        settle();
    }

    void TearDown() override
    {
        delete page;
        navigator.reset();
        Locator::instance().remove<RemoteRepository>();
    }

    // Lets every reload asked for so far end.
    void settle() { env.run(page->repository().reloadData()); }

    QString lastAlbumQuery(const QString &key) const
    {
        return FileBrowserEnvironment::device().server().log().withPath(kPageAlbumCall).last().queryValue(key).value_or(u"-"_s);
    }

    void click(QWidget *widget, QPoint at)
    {
        QTest::mouseMove(widget, at);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }

    // The centre of the grid's first tile.
    QPoint firstTile(int offset = 0) { return page->grid()->rowRect(1 + offset).center(); }

    // Selects the second tile by its hover box and clicks More over it; the
    // More button, or nothing when it does not show.
    PhotoMoreButton *selectOneAndClickMore()
    {
        click(page->grid()->viewport(), page->grid()->rowRect(2).topLeft() + QPoint(22, 22));
        EXPECT_EQ(page->repository().selectSet().size(), 1);
        drainEvents(); // the selection row takes its place
        auto *more = page->findChild<PhotoMoreButton *>();
        if (!more || !more->isVisible())
            return nullptr;
        const QPoint centre = more->mapTo(&window, more->rect().center());
        QWidget *target = window.childAt(centre);
        if (!target)
            return nullptr;
        click(target, target->mapFrom(&window, centre));
        return more;
    }

    FileBrowserEnvironment env;
    QWidget window;
    Photo *page = nullptr;
    RouteTable routes;
    std::unique_ptr<Navigator> navigator;
};

} // namespace

TEST_F(PhotoPage, TabsAndTheDeviceFilterChooseTheAlbum)
{
    EXPECT_EQ(page->states()->state(), ListStates::State::content);
    EXPECT_EQ(lastAlbumQuery(u"ftype"_s), u"ALL"_s);
    const auto rows = page->grid()->visibleRows();
    EXPECT_EQ(rows.first, 0);
    EXPECT_GT(rows.second, 6);

    page->tab(1)->click();
    settle();
    EXPECT_EQ(lastAlbumQuery(u"ftype"_s), u"VIDEO"_s);
    page->tab(2)->click();
    settle();
    EXPECT_EQ(lastAlbumQuery(u"ftype"_s), u"PIC"_s);

    page->machineFilter()->click();
    page->machineFilter()->choose(u"Pixel 8"_s);
    settle();
    EXPECT_EQ(lastAlbumQuery(u"model"_s), u"Pixel 8"_s);
    EXPECT_EQ(page->repository().items().size(), 12);
    EXPECT_EQ(page->machineFilter()->accessibleName(), u"Pixel 8"_s);
    page->machineFilter()->choose(u"ALL"_s);
    settle();
    EXPECT_EQ(lastAlbumQuery(u"model"_s), u"ALL"_s);
    EXPECT_EQ(page->machineFilter()->accessibleName(), u"All"_s);
}

TEST_F(PhotoPage, ATileOpensTheViewerOrStartsTheSelection)
{
    RemoteRepository &repository = page->repository();
    const SdkPhotoAlbum &album = repository.items();
    click(page->grid()->viewport(), firstTile());
    // The viewer gets the album's timeline records in the device's order and the tapped entry's index.
    ASSERT_EQ(navigator->depth(), 2);
    ASSERT_EQ(navigator->current()->name(), QString::fromLatin1(kPreviewRoute));
    const auto opened = navigator->current()->settings().arguments.value<PreviewArguments>();
    EXPECT_EQ(opened.from, PreviewFrom::list);
    EXPECT_EQ(opened.index, repository.groupItems()->rows[1].index);
    ASSERT_EQ(qsizetype(opened.items.size()), album.size());
    for (qsizetype i = 0; i < album.size(); ++i) {
        const SdkPhotoRemote *photo = opened.items[size_t(i)].as<SdkPhotoRemote>();
        ASSERT_NE(photo, nullptr) << i;
        EXPECT_EQ(*photo, album.at(i)) << i;
    }
    navigator->pop();

    // The hover box of a tile starts the selection with that entry.
    const QRect tile = page->grid()->rowRect(2);
    click(page->grid()->viewport(), tile.topLeft() + QPoint(22, 22));
    EXPECT_TRUE(repository.isCreateAlbum());
    EXPECT_EQ(repository.selectSet().size(), 1);
    EXPECT_TRUE(page->selectionRow()->isVisible());
    EXPECT_EQ(PhotoMoreButton::menuActions(1).size(), 3u);
    EXPECT_EQ(PhotoMoreButton::menuActions(2).size(), 2u);

    // A tile tap now toggles; the last deselection ends the mode.
    click(page->grid()->viewport(), tile.center());
    EXPECT_FALSE(repository.isCreateAlbum());
    EXPECT_TRUE(repository.selectSet().isEmpty());
    EXPECT_FALSE(page->selectionRow()->isVisible());
    EXPECT_EQ(navigator->depth(), 1);

    // The selection icon enters the mode with nothing selected: no action row.
    page->selectionIcon()->click();
    EXPECT_TRUE(repository.isCreateAlbum());
    EXPECT_FALSE(page->selectionRow()->isVisible());
    // A day header's box selects the whole day.
    const QRect header = page->grid()->rowRect(0);
    click(page->grid()->viewport(), QPoint(header.left() + 9, header.center().y()));
    EXPECT_EQ(repository.selectSet().size(), qsizetype(repository.groupItems()->groups.front().entries.size()));
}

// An empty tab shows its empty view over the timeline: a pull over it and F5
// ask for the tab's album again.
TEST_F(PhotoPage, AnEmptyTabRefreshesOnPullAndF5)
{
    // The album then holds no video.
    FileBrowserEnvironment::content().take(u"U1000"_s, u"/Movies/film.mp4"_s);
    page->tab(1)->click();
    settle();
    ASSERT_EQ(page->states()->state(), ListStates::State::empty);
    const auto *face = page->findChild<PhotoEmptyWidget *>();
    ASSERT_NE(face, nullptr);
    // A reload asks for the first page, then for the rest.
    const auto requests = [] {
        const QList<fixture::HttpRequest> calls = FileBrowserEnvironment::device().server().log().withPath(kPageAlbumCall);
        return std::count_if(calls.begin(), calls.end(), [](const auto &call) { return call.queryValue(u"size"_s).has_value(); });
    };
    const auto settled = [this] { return !page->isLoading(); };
    EXPECT_EQ(pullAndPressF5Over(page->grid(), face, requests, settled), (PullAndF5{true, 1, 1}));
    EXPECT_EQ(page->states()->state(), ListStates::State::empty);
    EXPECT_EQ(lastAlbumQuery(u"ftype"_s), u"VIDEO"_s);
}

// A video of the videos tab shows the device's still of it, and the device
// answers the player about it although album entries carry no owner.
TEST_F(PhotoPage, AVideoOfTheVideosTabShowsItsStillAndCanBePlayed)
{
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    fixture::test_media::addTo(FileBrowserEnvironment::content(), u"U1000"_s);
    const QString clip = fixture::test_media::videoFolder + u'/' + fixture::test_media::clipName;
    FileBrowserEnvironment::files()[clip].modifyTime = u"2026-01-01 10:00:00"_s;
    page->tab(1)->click();
    settle();
    ASSERT_FALSE(page->repository().items().isEmpty());
    ASSERT_EQ(page->repository().items().at(0).absolutePath(), clip);

    std::optional<QImage> still;
    ImageCache::instance().request(PhotoGridView::thumbnailRequest(clip, {100, 100}), page,
                                   [&still](const QImage &picture) { still = picture; });
    ASSERT_TRUE(processEventsUntil([&still] { return still.has_value(); }));
    EXPECT_FALSE(still->isNull()) << "the tile would show the unknown-file icon";

    click(page->grid()->viewport(), firstTile());
    ASSERT_EQ(navigator->current()->name(), QString::fromLatin1(kPreviewRoute));
    const auto opened = navigator->current()->settings().arguments.value<PreviewArguments>();
    const PlayableItem *video = opened.items.at(size_t(opened.index)).playable();
    ASSERT_NE(video, nullptr);
    const SdkResponse<SdkPlayInfo> info = await(NasMedia::getPlayInfo(video->playInfoPath()));
    EXPECT_TRUE(info.status()) << info.msg().toStdString();
    EXPECT_FALSE(info.data().plist().isEmpty());
}

// Delete and copy end by leaving the selection mode: one the user left while
// its dialog was open does not come back with nothing selected.
// The More menu fades in while it slides down into place under its button.
TEST_F(PhotoPage, TheMoreMenuFadesAndSlidesIntoPlace)
{
    PhotoMoreButton *more = selectOneAndClickMore();
    ASSERT_NE(more, nullptr);
    DialogHost *host = DialogHost::of(&window);
    QWidget *menu = host->content(PhotoMoreButton::kTag);
    ASSERT_NE(menu, nullptr);
    QWidget *layer = menu->parentWidget();
    const int placed = more->mapTo(&window, QPoint(0, more->height() - 1)).y() + 4; // 4 under its last row
    const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(layer->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 0.5);
    EXPECT_LT(menu->mapTo(&window, QPoint()).y(), placed);
    EXPECT_TRUE(processEventsUntil([&] { return layer->graphicsEffect() == nullptr; }));
    EXPECT_EQ(menu->mapTo(&window, QPoint()).y(), placed);
    host->dismiss(PhotoMoreButton::kTag);
}

TEST_F(PhotoPage, DeleteAndCopyLeaveTheSelectionModeAtTheirEnd)
{
    const struct
    {
        const char *name;
        FileActionType type;
        QString dialog;
        DialogResult answer; // the copy's chooser is closed without a folder
        bool leftMeanwhile;
    } cases[] = {
        {"deleteLeftMeanwhile", FileActionType::deletePhoto, u"normalDialog"_s, QVariant(true), true},
        {"deleteStillSelecting", FileActionType::deletePhoto, u"normalDialog"_s, QVariant(true), false},
        {"copyLeftMeanwhile", FileActionType::copyPhoto, u"fileTreeDialog"_s, std::nullopt, true},
        {"copyStillSelecting", FileActionType::copyPhoto, u"fileTreeDialog"_s, std::nullopt, false},
    };
    RemoteRepository &repository = page->repository();
    auto *more = page->findChild<PhotoMoreButton *>();
    ASSERT_NE(more, nullptr);
    for (const auto &c : cases) {
        const QRect tile = page->grid()->rowRect(2);
        click(page->grid()->viewport(), tile.topLeft() + QPoint(22, 22));
        ASSERT_TRUE(repository.isCreateAlbum()) << c.name;
        ASSERT_EQ(repository.selectSet().size(), 1) << c.name;
        bool answered = false;
        env.run(more->run(c.type, repository.getSelect()), [&] {
            DialogHost *host = DialogHost::instance();
            if (answered || host->openCount(c.dialog) == 0)
                return false;
            if (c.leftMeanwhile)
                page->selectionIcon()->click();
            host->dismiss(c.dialog, c.answer);
            answered = true;
            return true;
        });
        settle();
        EXPECT_TRUE(answered) << c.name;
        EXPECT_FALSE(repository.isCreateAlbum()) << c.name;
        EXPECT_FALSE(repository.showSelect()) << c.name;
        EXPECT_TRUE(repository.selectSet().isEmpty()) << c.name;
    }
}

// A deleted photo leaves the grid once the device has deleted it, also when
// the user sent the delete to the background before the device was done.
TEST_F(PhotoPage, ADeletedPhotoLeavesTheGridOnceTheDeviceIsDone)
{
    using namespace std::chrono_literals;
    // Sent to the background, the delete takes long enough that the reloads
    // on the button find it still running.
    const struct
    {
        const char *name;
        bool sentToBackground;
        std::chrono::seconds deleteTakes;
    } cases[] = {{"waited", false, 2s}, {"sentToBackground", true, 30s}};
    installFileDialogViews();
    RemoteRepository &repository = page->repository();
    auto *more = page->findChild<PhotoMoreButton *>();
    ASSERT_NE(more, nullptr);
    for (const auto &c : cases) {
        FileBrowserEnvironment::device().tempTasks().setDuration(u"RM"_s, c.deleteTakes);
        const qsizetype before = repository.items().size();
        click(page->grid()->viewport(), page->grid()->rowRect(2).topLeft() + QPoint(22, 22));
        ASSERT_EQ(repository.selectSet().size(), 1) << c.name;
        const QString deleted = *repository.selectSet().cbegin();
        bool confirmed = false;
        bool backgrounded = false;
        env.run(more->run(FileActionType::deletePhoto, repository.getSelect()), [&] {
            DialogHost *host = DialogHost::instance();
            if (!confirmed && host->openCount(u"normalDialog"_s) > 0) {
                host->dismiss(u"normalDialog"_s, QVariant(true));
                confirmed = true;
                return true;
            }
            auto *progress = qobject_cast<DialogFileOptWidget *>(host->content(u"copy"_s));
            if (!c.sentToBackground || backgrounded || !progress)
                return false;
            QTest::mouseClick(progress->backgroundButton(), Qt::LeftButton);
            backgrounded = true;
            return true;
        });
        EXPECT_EQ(backgrounded, c.sentToBackground) << c.name;
        // The reloads that the delete set off end; then time for the device to
        // end it, with no reload of the test's own.
        settle();
        const auto gone = [&] { return !albumHolds(repository.items(), deleted); };
        const fixture::RequestLog &log = FileBrowserEnvironment::device().server().log();
        for (auto waited = 0s; !gone() && waited < c.deleteTakes + 5s; waited += 1s) {
            const qsizetype seen = log.size();
            env.run(Clock::sleep(1s));
            // What that second sent reaches the device before time moves on.
            processEventsUntil([&] { return gone() || log.size() > seen; }, 2s);
        }
        processEventsUntil(gone, 2s);
        EXPECT_FALSE(FileBrowserEnvironment::files().contains(deleted)) << c.name;
        EXPECT_EQ(repository.items().size(), before - 1) << c.name;
        EXPECT_FALSE(albumHolds(repository.items(), deleted)) << c.name;
    }
}

// Animated pictures come as the plain thumbnail, the others as the large
// one; the cache key names the picture alone, never the session.
TEST(PhotoTile, ThumbnailRequestByKind)
{
    const QString sid = ConnectedSdk::instance().repository().sid();
    for (const auto &[path, high] : std::vector<std::pair<QString, bool>>{
             {u"/a/b.jpg"_s, true}, {u"/a/b.GIF"_s, false}, {u"/a/b.webp"_s, false}, {u"/gifts/c.png"_s, false}}) {
        const ImageRequest request = PhotoGridView::thumbnailRequest(path, {100, 100});
        EXPECT_EQ(request.url.query().contains(u"quality=High"_s), high) << path.toStdString();
        EXPECT_TRUE(request.key.endsWith(path)) << path.toStdString();
        EXPECT_FALSE(!sid.isEmpty() && request.key.contains(sid)) << path.toStdString();
        EXPECT_FALSE(request.key.contains(u"sid"_s)) << path.toStdString();
    }
}

namespace {

// The details of a selected photo, closed by their close icon while the
// device answers what they asked on opening: the late answer touches nothing
// of them.
class PhotoDetailsClosedWhileLoading : public PhotoPage, public ::testing::WithParamInterface<CloseWhen>
{
};

TEST_P(PhotoDetailsClosedWhileLoading, LeaveNothingForTheReplyToTouch)
{
    PhotoMoreButton *more = selectOneAndClickMore();
    ASSERT_NE(more, nullptr);
    QWidget *menu = DialogHost::of(&window)->content(PhotoMoreButton::kTag);
    ASSERT_NE(menu, nullptr);
    // Details is the last of the menu's rows.
    const QList<QPushButton *> rows = menu->findChildren<QPushButton *>();
    ASSERT_EQ(rows.size(), 3);
    QPointer<PhotoDetailWidget> details;
    EXPECT_TRUE(openThenClose(
        {u"/hollvue/fs/finfo/*"_s}, GetParam(),
        [&] {
            QTest::mouseClick(rows.last(), Qt::LeftButton);
            details = qobject_cast<PhotoDetailWidget *>(DialogHost::instance()->content(PhotoDetailWidget::kTag));
        },
        [&] {
            ASSERT_NE(details, nullptr);
            QToolButton *close = nullptr;
            for (QToolButton *button : details->findChildren<QToolButton *>())
                close = button->accessibleName() == u"Cancel"_s ? button : close;
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        }));
    EXPECT_EQ(details, nullptr);
    EXPECT_EQ(DialogHost::instance()->openCount(PhotoDetailWidget::kTag), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, PhotoDetailsClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

} // namespace
