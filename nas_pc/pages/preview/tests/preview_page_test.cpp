// The viewer against the fake device: thumbnail or full-size file by the
// picture's size, zoom steps, stepping with the arrow keys, the history
// report, the live photo's motion video, and memory over many openings.
#include "close_while_loading.h"
#include "file_test_support.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/pages/preview/image_zoom.h"
#include "nas_pc/pages/preview/livp_sdk.h"
#include "nas_pc/pages/preview/live_photo_badge.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/preview/preview_bottom_bar.h"
#include "nas_pc/pages/preview/preview_image_view.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/preview/preview_picture_view.h"
#include "nas_pc/pages/preview/preview_route.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_layer.h"
#include "nas_pc/pages/file/file_rename.h"
#include "nas_pc/pages/widgets/file_detail_item.h"
#include "nas_pc/pages/widgets/photo_detail_widget.h"
#include "nas_core/widget/elided_label.h"
#include "nas_sdk/api/fs.h"
#include "testing/device/test_media.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

#ifdef __SANITIZE_ADDRESS__
// Of the sanitizer's run-time (GCC installs no header of its interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace Qt::StringLiterals;

namespace {

// The expected URLs below spell this owner out, as in "/hollvue/fs/file/U1000/Shots/seen.jpg", so
// a new value here has to be carried into those literals as well.
const QString kOwner = u"U1000"_s;

// A small JPEG; `padding` bytes after its end make the file as large as a
// photo without slowing the decoding down.
QByteArray jpeg(QColor colour, qsizetype padding = 0, QSize size = QSize(64, 48))
{
    // RGB32 carries no alpha, which JPEG could not store anyway.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // A JPEG ends at its own end marker and decoders ignore what follows, so the zeros only raise
    // the file size the device reports. With a padding of 900'000 the file is that much plus the
    // few bytes of the tiny picture.
    return bytes + QByteArray(padding, '\0');
}

// The memory the process holds: its resident size, or under AddressSanitizer
// its live heap, as the sanitizer keeps freed blocks resident in its quarantine.
qint64 heldBytes()
{
#ifdef __SANITIZE_ADDRESS__
    // Signed, so that a later reading can be subtracted from an earlier one and give a negative
    // growth when memory was released in between.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, not bytes, and each is taken as 4 KiB:
    // 25600 pages give 104857600 bytes, which is 100 MiB.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
#endif
}

// GoogleTest builds a new fixture for each test, so device, log and locator start afresh. The
// pages are locals of the test bodies and go before these members do, which matters because a page
// is handed the locator and talks to the device until it is destroyed.
class PreviewPageTest : public ::testing::Test
{
protected:
    // The image cache is one instance for the whole process and outlives the fixture. A picture
    // left by an earlier test could be shown without a request, and tests that wait for a request
    // or expect the thumbnail would then depend on the order they run in.
    void SetUp() override
    {
        env.run(ImageCache::instance().clear());
        ImageCache::instance().clearMemory();
    }

    // The records of the owner's files at `paths`, as a listing gives them.
    std::vector<PlayerItem> listed(const QStringList &paths)
    {
        // The result keeps the order of `paths`, so an index into one is an index into the other.
        // Each path costs one request for its record, which is why tests that count requests clear
        // the log after calling this. The files must be on the device beforehand.
        std::vector<PlayerItem> items;
        for (const QString &path : paths) {
            const auto reply = env.run(NasFS::fileInfo(path, kOwner));
            // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value
            // and cannot be used in a function that returns one.
            EXPECT_TRUE(reply.status()) << path.toStdString();
            items.push_back(SdkFileItem(reply.data().toJson()));
        }
        return items;
    }

    // Returns as soon as the page is on show, with its picture still loading; callers wait with
    // shown() before they look at it. The page has no parent and belongs to the returned pointer.
    // Services it puts into the fixture's locator stay there when the page is gone, so the live
    // photo tests remove LivpSdk by hand.
    std::unique_ptr<PreviewPage> open(std::vector<PlayerItem> items, int index = 0,
                                      PreviewFrom from = PreviewFrom::fileList)
    {
        auto page = std::make_unique<PreviewPage>(std::move(items), index, from, locator);
        page->resize(1080, 720);
        page->show();
        return page;
    }

    // Asks for the current view again on every turn and treats a missing one as not ready. A
    // failed load ends the wait too, and a thumbnail standing in counts as a picture, so tests
    // that need the picture itself go on to check showsSource() or the source's URL.
    bool shown(PreviewPage &page)
    {
        return processEventsUntil([&] {
            const PreviewPictureView *view = page.currentView();
            return view && (view->image()->hasPicture() || view->image()->failed());
        });
    }

    // A yellow still at `path` of the owner's, with the test clip as its motion.
    bool addLivePhoto(const QString &path)
    {
        // The motion part lies beside the still under the still's full name plus a suffix:
        // "/Live/b.jpg" gets "/Live/b.jpg.livp.mov". The clip is opened before anything is added,
        // so a false result leaves the device without half a live photo.
        QFile clip(QStringLiteral(NAS_TEST_MEDIA_DIR "/") + fixture::test_media::clipName);
        if (!clip.open(QIODevice::ReadOnly))
            return false;
        env.content().addFile(kOwner, path, jpeg(Qt::yellow));
        env.content().addFile(kOwner, path + u".livp.mov"_s, clip.readAll());
        return true;
    }

    // Counts what the device has logged since the log was last cleared. The prefix sets how wide
    // the net is: "/hollvue/fs/file/" counts full-size files alone, while "/hollvue/fs/" takes in
    // thumbnails and file records as well.
    int requests(const QString &prefix)
    {
        int count = 0;
        for (const fixture::HttpRequest &request : env.device().server().log().entries())
            count += request.path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    FileBrowserEnvironment env;
    Locator locator;
};

TEST_F(PreviewPageTest, ShowsTheThumbnailOrTheFullSizeFileByTheFilesSize)
{
    const struct
    {
        const char *name;
        qsizetype padding;
        bool fullSize;
    } cases[] = {
        {"/Shots/small.jpg", 900'000, true},     // below the threshold: the file itself
        {"/Shots/large.jpg", 2'000'000, false},  // the large thumbnail until asked
        {"/Shots/phone.heic", 10, false},        // HEIC always the thumbnail
        {"/Shots/moving.gif", 2'000'000, true},  // animated pictures always whole
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.name);
        env.content().addFile(kOwner, path, jpeg(Qt::darkCyan, c.padding));
        std::vector<PlayerItem> items = listed({path});
        // listed() has just asked for the file's record. Without clearing here the finfo count
        // below would be 1 before the viewer did anything.
        env.device().server().log().clear();
        auto page = open(std::move(items));
        ASSERT_TRUE(shown(*page)) << c.name;
        // The size decision comes on the turn after the first frame.
        drainEvents();
        // The path leaves out the query, so the comparison rests on the endpoint alone: a
        // full-size file lies under /hollvue/fs/file/, a thumbnail does not.
        const QString file = page->currentView()->image()->source().url.path();
        EXPECT_EQ(file.startsWith(u"/hollvue/fs/file/"_s), c.fullSize) << c.name << " " << file.toStdString();
        EXPECT_EQ(requests(u"/hollvue/fs/finfo"_s), 0) << "a listed file's size is known: " << c.name;
        EXPECT_FALSE(page->currentView()->image()->source().key.contains(u"sid"_s));
    }
}

// The picture is large enough to open as a thumbnail, so no request for the file itself exists
// until the action is run. That makes the first one in the log proof that the action caused it.
TEST_F(PreviewPageTest, TheFullSizeActionLoadsTheFileOfALargePicture)
{
    env.content().addFile(kOwner, u"/Shots/big.jpg"_s, jpeg(Qt::darkRed, 2'000'000));
    auto page = open(listed({u"/Shots/big.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    const auto &actions = page->bottomBar()->actions();
    ASSERT_TRUE(std::any_of(actions.begin(), actions.end(),
                            [](const FileAction &a) { return a.type == FileActionType::lookOrigin; }));
    page->onAction(UserActions::getFileAction(FileActionType::lookOrigin));
    ASSERT_TRUE(processEventsUntil([&] { return requests(u"/hollvue/fs/file/"_s) > 0; }));
    EXPECT_TRUE(page->origin());
    EXPECT_TRUE(page->currentView()->image()->source().url.path().startsWith(u"/hollvue/fs/file/"_s));
}

// The details are the photo details (tag "detail"). Of a picture whose record
// has no size they give the size of the full-size file once the viewer decoded
// it; the thumbnail tells nothing of it.
TEST_F(PreviewPageTest, DetailsGiveTheResolutionOfTheDecodedFullSizeFile)
{
    // The two pictures have the same 640 by 480 pixels and differ only in padding. The first is
    // shown from its file, so its size is known after decoding; the second stays a thumbnail, and
    // the line must say so rather than give the thumbnail's size.
    const struct
    {
        const char *name;
        qsizetype padding;
        const char *resolution;
    } cases[] = {
        {"/Shots/shown-whole.jpg", 900'000, "640x480"},
        {"/Shots/shown-as-thumbnail.jpg", 2'000'000, "Unknown"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.name);
        env.content().addFile(kOwner, path, jpeg(Qt::darkBlue, c.padding, QSize(640, 480)));
        auto page = open(listed({path}));
        ASSERT_TRUE(shown(*page)) << c.name;
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return page->currentView()->image()->showsSource(); })) << c.name;
        page->onAction(UserActions::getFileAction(FileActionType::detail));
        auto *details = qobject_cast<PhotoDetailWidget *>(DialogHost::instance()->content(PhotoDetailWidget::kTag));
        ASSERT_NE(details, nullptr) << c.name;
        // A white card with rounded corners.
        QImage card(details->size(), QImage::Format_ARGB32_Premultiplied);
        // Pixels the card does not paint keep alpha 0, which is how the rounded corner at (1, 1)
        // is told from the white body at the left edge. Rendering with DrawChildren alone leaves
        // out the window background, which would otherwise fill the corners.
        card.fill(Qt::transparent);
        details->render(&card, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(card.pixelColor(10, card.height() / 2), QColor(Qt::white)) << c.name;
        EXPECT_EQ(card.pixelColor(1, 1).alpha(), 0) << c.name;
        // The resolution line shows once the device's record is in.
        ASSERT_TRUE(processEventsUntil([&] { return details->leftLines().size() == 4; })) << c.name;
        EXPECT_EQ(details->leftLines()[3]->valueLabel()->text(), QString::fromLatin1(c.resolution)) << c.name;
        // The next round looks the card up by the same tag, so this one has to be gone or the
        // lines read there could be those of the previous picture.
        DialogHost::instance()->dismiss(PhotoDetailWidget::kTag);
        drainEvents();
    }
}

// More, then Details, clicked in the viewer: the card takes the keys, so
// Left and Right leave the picture under it, the one whose details it shows.
TEST_F(PreviewPageTest, ArrowKeysLeaveThePictureUnderTheDetailsCard)
{
    // The viewer starts on the middle one of three, so that both Left and Right would have
    // somewhere to go if a key reached it.
    const QStringList paths{u"/Card/1.jpg"_s, u"/Card/2.jpg"_s, u"/Card/3.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::darkGray));
    DialogHost *host = DialogHost::instance();
    QWidget *window = host->window();
    // The page is a child of the host's window, so page and card share one window and one keyboard
    // focus. The unique_ptr still deletes it: a QObject destroyed before its parent takes itself
    // off the parent's list, so it is not deleted twice.
    auto page = std::make_unique<PreviewPage>(listed(paths), 1, PreviewFrom::fileList, locator, window);
    page->resize(window->size());
    window->show();
    window->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active. Without
    // this wait the keys below would go to the window instead of to the widget that holds the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(shown(*page));
    // The bar and the more menu name their buttons by the same scheme, the action's enum value
    // after "previewAction", so one lookup serves both.
    const auto actionButton = [](QWidget *in, FileActionType type) {
        return in->findChild<QToolButton *>(u"previewAction%1"_s.arg(int(type)));
    };
    QToolButton *more = actionButton(page->bottomBar(), FileActionType::more);
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    QWidget *menu = host->content(PreviewBottomActionBarWidget::kMoreTag);
    ASSERT_NE(menu, nullptr);
    QToolButton *details = actionButton(menu, FileActionType::detail);
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(details, Qt::LeftButton);
    drainEvents();
    auto *card = qobject_cast<PhotoDetailWidget *>(host->content(PhotoDetailWidget::kTag));
    ASSERT_NE(card, nullptr);
    // One dialog open means the menu closed when Details was chosen and only the card is left to
    // take the keys.
    ASSERT_EQ(host->openCount(), 1);

    // The presses are uneven on purpose. If they reached the viewer the index would go 1, 2, 1, 2
    // and end on 2; a single Right and Left would bring it back to 1 and hide the failure.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
        // Where the window sends a key pressed now.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, key);
    }
    drainEvents();
    EXPECT_EQ(page->player().previewIndex(), 1);
    EXPECT_EQ(page->shownTitle(), u"2.jpg"_s);
    EXPECT_EQ(card->leftLines()[1]->valueLabel()->text(), u"/Card/2.jpg"_s);
    host->dismiss(PhotoDetailWidget::kTag);
    drainEvents();
}

TEST(ImageZoomSteps, StepByTenthsBelowOneAndThreeTenthsAbove)
{
    const struct
    {
        double from;
        bool zoomIn;
        double begin, end;
    } cases[] = {
        {1.0, true, 1.0, 1.3}, {1.3, true, 1.3, 1.6},   {0.95, true, 0.95, 1.05}, {4.0, true, 4.0, 4.0},
        {3.9, true, 3.9, 4.2}, {1.0, false, 0.9, 0.9},  {0.9, false, 0.8, 0.8},   {0.8, false, 0.8, 0.8},
        {1.6, false, 1.3, 1.3}, {4.2, true, 4.2, 4.0},
    };
    for (const auto &c : cases) {
        const ZoomStep step = ImageZoomWidget::step(c.from, c.zoomIn);
        // These scales are sums of decimal fractions that binary cannot hold exactly, so the
        // comparison allows the last few bits to differ.
        EXPECT_DOUBLE_EQ(step.begin, c.begin) << c.from << (c.zoomIn ? " in" : " out");
        EXPECT_DOUBLE_EQ(step.end, c.end) << c.from << (c.zoomIn ? " in" : " out");
    }
}

// The bar's buttons keep the dark bar behind their white icon and text when
// hovered or pressed: no light panel turns them into a blank box.
TEST_F(PreviewPageTest, TheBarsButtonsStayOnTheDarkBarWhenHoveredOrPressed)
{
    env.content().addFile(kOwner, u"/Shots/bar.jpg"_s, jpeg(Qt::darkGreen));
    auto page = open(listed({u"/Shots/bar.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    PreviewBottomActionBarWidget *bar = page->bottomBar();
    const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton *button : buttons) {
        for (const bool pressed : {false, true}) {
            // The states are set by hand, as no real pointer is over the button. setDown() changes
            // the look without a click, so none of the buttons' actions run while the bar is being
            // photographed.
            button->setAttribute(Qt::WA_UnderMouse, !pressed);
            button->setDown(pressed);
            const QImage shot = bar->grab().toImage();
            // Three pixels in from the button's corner lies clear of the icon and text but inside
            // any panel drawn behind them. Taking the largest of the three channels makes a
            // coloured panel fail as well as a white one.
            const QRgb corner = shot.pixel(button->geometry().topLeft() + QPoint(3, 3));
            EXPECT_LT(std::max({qRed(corner), qGreen(corner), qBlue(corner)}), 96)
                << button->objectName().toStdString() << (pressed ? " pressed" : " hovered");
            // Both states are undone before the next shot, so that each picture of the bar has
            // just one button hovered or pressed.
            button->setDown(false);
            button->setAttribute(Qt::WA_UnderMouse, false);
        }
    }
}

TEST_F(PreviewPageTest, ZoomButtonsAndTheWheelStepTheShownPicture)
{
    env.content().addFile(kOwner, u"/Shots/zoom.jpg"_s, jpeg(Qt::darkGreen));
    auto page = open(listed({u"/Shots/zoom.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    PreviewImageView *image = page->currentView()->image();
    page->onAction(UserActions::getFileAction(FileActionType::zoomIn));
    // targetScale() is the end of the step and is known at once, while scale() gets there over
    // several turns of the event loop, hence the wait on the next line.
    EXPECT_DOUBLE_EQ(image->targetScale(), 1.3);
    ASSERT_TRUE(processEventsUntil([&] { return image->scale() == 1.3; }));
    // Zoomed in, the whole file is decoded rather than the fitted size, also
    // when the zoom came while only the thumbnail stood in for the picture.
    EXPECT_TRUE(processEventsUntil([&] { return image->isFullResolution(); }));
    page->onAction(UserActions::getFileAction(FileActionType::zoomOut));
    // No wait here: zooming out sets the new scale directly. From 1.3 it drops three tenths to
    // 1.0, and from 1.0 only one tenth, to 0.9.
    EXPECT_DOUBLE_EQ(image->scale(), 1.0);
    page->onAction(UserActions::getFileAction(FileActionType::zoomOut));
    EXPECT_DOUBLE_EQ(image->targetScale(), 0.9);
}

TEST_F(PreviewPageTest, ArrowKeysStepThroughTheListAndStopAtItsEnds)
{
    const QStringList paths{u"/Trip/1.jpg"_s, u"/Trip/2.jpg"_s, u"/Trip/3.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::gray));
    auto page = open(listed(paths));
    ASSERT_TRUE(shown(*page));
    EXPECT_EQ(page->shownTitle(), u"1.jpg"_s);
    // Drops whatever was reported while opening, so that the lists compared below hold nothing but
    // the toast of the key just pressed.
    env.takeToasts();
    QTest::keyClick(page.get(), Qt::Key_Left);
    EXPECT_EQ(env.takeToasts(), QStringList{u"On the first one"_s});
    // A quarter turn given to the first picture. Stepping must reset it to 0, or the next picture
    // would open lying on its side.
    page->player().rotation.set(-1.5707963267948966);
    QTest::keyClick(page.get(), Qt::Key_Right);
    EXPECT_EQ(page->player().previewIndex(), 1);
    EXPECT_EQ(page->shownTitle(), u"2.jpg"_s);
    EXPECT_EQ(page->player().rotation(), 0.0);
    QTest::keyClick(page.get(), Qt::Key_Right);
    // The third Right in all. The index went 0, 1, 2 and stays at 2, so only this press leaves a
    // toast, the one for the last item.
    QTest::keyClick(page.get(), Qt::Key_Right);
    EXPECT_EQ(page->player().previewIndex(), 2);
    EXPECT_EQ(page->currentView()->item().absolutePath(), u"/Trip/3.jpg"_s);
    EXPECT_EQ(env.takeToasts(), QStringList{u"On the last one"_s});
}

// The toast at an end of the list covers none of the viewer's controls, in
// the smallest window and in a large one: it shows above the action bar.
TEST_F(PreviewPageTest, TheEndOfListToastCoversNoControl)
{
    const QStringList paths{u"/Ends/1.jpg"_s, u"/Ends/2.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::gray));
    QWidget *window = DialogHost::instance()->window();
    // The window is the parent, so if an ASSERT leaves the test early the page still has an owner.
    // On the normal path it is deleted at the end, which takes it out of the shared window.
    auto *page = new PreviewPage(listed(paths), 0, PreviewFrom::fileList, locator, window);
    window->show();
    ASSERT_TRUE(shown(*page));
    const auto *toasts = window->findChild<ToastLayer *>();
    ASSERT_NE(toasts, nullptr);
    for (const QSize size : {QSize(1080, 720), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        page->resize(size);
        // Lets the resize reach the layouts, so that the positions read below belong to the new
        // size and not to the one before.
        QApplication::processEvents();
        env.takeToasts();
        QTest::keyClick(page, Qt::Key_Left);
        const QFrame *card = nullptr;
        // A card from the previous size may still be a child of the layer but hidden, so only a
        // visible one is taken.
        for (const QFrame *shownCard : toasts->findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
            if (shownCard->isVisible())
                card = shownCard;
        }
        ASSERT_NE(card, nullptr);
        // Toast and buttons have different parents. Both are mapped to the window, since
        // rectangles in different coordinates would compare without meaning.
        const QRect toast(card->mapTo(window, QPoint(0, 0)), card->size());
        EXPECT_TRUE(window->rect().contains(toast));
        int controls = 0;
        for (const QAbstractButton *control : page->findChildren<QAbstractButton *>()) {
            if (!control->isVisible())
                continue;
            ++controls;
            const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
            EXPECT_FALSE(area.intersects(toast)) << control->objectName().toStdString() << " "
                                                 << control->accessibleName().toStdString();
        }
        // Guards the loop above: with no visible buttons it would check nothing and pass.
        EXPECT_GE(controls, 5);
        EXPECT_EQ(env.takeToasts(), QStringList{u"On the first one"_s});
    }
    delete page;
}

// Previous and next stand out over every item of a list of several, a video
// as a picture, a bright one as a dark one (a video's still is often white at
// an edge).
TEST_F(PreviewPageTest, BothArrowsStandOutOverBrightAndDarkItems)
{
    const QStringList paths{u"/Mixed/bright.jpg"_s, u"/Mixed/clip.mp4"_s, u"/Mixed/dark.jpg"_s};
    // 1280 by 720 fitted into the 1080 by 720 page is about 1080 by 607, so the picture reaches
    // both side edges and the arrows are measured against it and not against the page's
    // background.
    env.content().addFile(kOwner, paths[0], jpeg(Qt::white, 0, QSize(1280, 720)));
    // The device's still of a video is a picture under the video's name.
    env.content().addFile(kOwner, paths[1], jpeg(Qt::white, 0, QSize(1280, 720)));
    env.content().addFile(kOwner, paths[2], jpeg(Qt::darkGray, 0, QSize(1280, 720)));
    // The pixels of the arrow's box that differ from the picture beside it.
    const auto drawn = [](const QImage &shot, const QRect &box) {
        const int around = qGray(shot.pixel(box.left() - 4, box.center().y()));
        int differing = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                differing += std::abs(qGray(shot.pixel(x, y)) - around) > 40 ? 1 : 0;
        }
        return differing;
    };
    // The round includes the first and the last item, where one arrow has nowhere to go. Both are
    // still expected to show, as pressing on at an end is answered with a toast.
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(paths[index].toStdString());
        auto page = open(listed(paths), index);
        ASSERT_TRUE(shown(*page));
        drainEvents();
        ASSERT_EQ(page->isVideo(), index == 1);
        const QImage shot = page->grab().toImage();
        for (const char *name : {"previewPrevious", "previewNext"}) {
            const auto *arrow = page->findChild<QPushButton *>(QString::fromLatin1(name));
            ASSERT_NE(arrow, nullptr);
            EXPECT_TRUE(arrow->isVisible()) << name;
            EXPECT_GT(drawn(shot, arrow->geometry()), 200) << name;
        }
    }
}

TEST_F(PreviewPageTest, ClosingReportsTheViewedPicturesInOrderWithRepeats)
{
    const QStringList paths{u"/Seen/a.jpg"_s, u"/Seen/b.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::blue));
    env.device().server().log().clear();
    auto page = open(listed(paths));
    // The steps follow each other without waiting for any picture. What is reported is the path
    // through the list, a, b, a, so the first picture appears twice and the body has three
    // entries.
    page->showNext();
    page->showPrevious();
    page->closeViewer();
    ASSERT_TRUE(processEventsUntil([&] { return !env.bodiesOf("misc/addToHistory").isEmpty(); }));
    const Json body = Json::parse(env.bodiesOf("misc/addToHistory").first().toStdString());
    EXPECT_EQ(body["type"], "picture");
    // ASSERT, since entry 2 is read just below and the body must be known to have it.
    ASSERT_EQ(body["pictureL"].size(), 3u);
    EXPECT_EQ(body["pictureL"][0]["absolute_path"], "/Seen/a.jpg");
    EXPECT_EQ(body["pictureL"][2]["absolute_path"], "/Seen/a.jpg");
    EXPECT_EQ(page->player().previewIndex(), 0);
}

TEST_F(PreviewPageTest, ABandDarkensTheTopOfABrightPictureUnderTheTitleOnly)
{
    env.content().addFile(kOwner, u"/Bright/snow.jpg"_s, jpeg(Qt::white, 0, QSize(1600, 1200)));
    auto page = open(listed({u"/Bright/snow.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    drainEvents();
    const QImage shot = page->grab().toImage();
    // The 1600 by 1200 picture fits the 1080 by 720 page as 960 by 720, which starts 60 pixels
    // from the left and covers the full height. Column 300 is therefore over the picture from top
    // to bottom, and any darkness in it comes from the band.
    const int left = 300; // off the title and the buttons, over the picture
    EXPECT_LT(qGray(shot.pixel(left, 12)), 170) << "under the title";
    EXPECT_LT(qGray(shot.pixel(left, 48)), qGray(shot.pixel(left, 100))) << "fading out";
    // White comes back from JPEG and scaling a little off 255, so the limit leaves some room.
    EXPECT_GT(qGray(shot.pixel(left, shot.height() / 2)), 240) << "the picture itself";
    EXPECT_GT(qGray(shot.pixel(left, 140)), 240) << "below the band";
}

TEST_F(PreviewPageTest, ALivePhotoPlaysItsMotionPartFromItsOwnersSpace)
{
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    ASSERT_TRUE(addLivePhoto(u"/Live/a b#1.jpg"_s));
    std::vector<PlayerItem> items = listed({u"/Live/a b#1.jpg"_s});
    ASSERT_TRUE(items.front().livp());
    const QUrl motion = LivpSdk::motionUrl(*items.front().playable());
    // The name holds a space and a '#' on purpose. Left unencoded, the '#' would start the URL's
    // fragment and the device would be asked for "/Live/a b" only, so the encoded form is checked
    // as well as the decoded path.
    EXPECT_EQ(motion.path(), u"/hollvue/media/play/U1000/Live/a b#1.jpg.livp.mov"_s);
    EXPECT_TRUE(motion.toString(QUrl::FullyEncoded).contains(u"a%20b%231.jpg.livp.mov"_s));

    env.device().server().log().clear();
    auto page = open(std::move(items));
    ASSERT_TRUE(shown(*page));
    auto *badge = page->currentView()->findChild<LivePhotoBadge *>();
    ASSERT_NE(badge, nullptr);
    // The event is sent straight to the badge, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(badge, &enter);
    EXPECT_TRUE(badge->isHover());
    EXPECT_EQ(LivpSdk::livePlayers(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return requests(u"/hollvue/media/play/U1000/Live/"_s) > 0; }));
    // The motion plays under the still picture, which fades out over it.
    PreviewPictureView *view = page->currentView();
    MediaVideoView *motionView = nullptr;
    // The view is looked up anew on each turn, as it need not exist yet when the badge is first
    // hovered.
    ASSERT_TRUE(processEventsUntil([&] {
        motionView = view->findChild<MediaVideoView *>();
        return motionView && motionView->isVisible();
    }));
    // Sibling widgets are stacked in the order of children(), so the lower index means the motion
    // lies beneath the still.
    EXPECT_LT(view->children().indexOf(motionView), view->children().indexOf(view->image()));
    EXPECT_GT(view->image()->opacity(), 0.5) << "the still fades, it is not cut";
    EXPECT_TRUE(processEventsUntil([&] { return view->image()->opacity() == 0.0; }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(badge, &leave);
    EXPECT_FALSE(badge->isHover());
    // The order on leaving is the reverse of entering: the motion stays visible until the still is
    // opaque again, and only then is it hidden. Hiding it at once would show the background
    // through the half-faded still.
    EXPECT_TRUE(motionView->isVisible()) << "the still fades back in over the motion";
    EXPECT_TRUE(processEventsUntil([&] { return !motionView->isVisible(); }));
    EXPECT_EQ(view->image()->opacity(), 1.0);
    // The page goes first because its view shows what the player draws. The player itself belongs
    // to the locator, and the count reaches 0 only once it is removed there.
    page.reset();
    locator.remove<LivpSdk>();
    EXPECT_EQ(LivpSdk::livePlayers(), 0);
}

// While the motion video opens the engine says it plays, yet the view has no
// frame to show: the still stays, whole, until the first frame is drawn.
TEST_F(PreviewPageTest, ALivePhotosStillStaysUntilTheMotionsFirstFrame)
{
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    ASSERT_TRUE(addLivePhoto(u"/Live/b.jpg"_s));
    auto page = open(listed({u"/Live/b.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    // Holds back the first reply to the motion request, so the player has a stream open but
    // nothing to decode. It is set before the badge is hovered, since that is what starts the
    // request.
    env.device().server().faults().inject(u"/hollvue/media/play/*"_s, fixture::Fault::hold().once());
    auto *badge = page->currentView()->findChild<LivePhotoBadge *>();
    ASSERT_NE(badge, nullptr);
    QTest::mouseMove(badge, badge->rect().center());
    ASSERT_TRUE(badge->isHover());
    LivpSdk &livp = *locator.find<LivpSdk>();
    // All three conditions together are the misleading moment: the request is out, the engine
    // reports playing and no buffering, and still no frame can exist.
    ASSERT_TRUE(processEventsUntil([&] {
        return requests(u"/hollvue/media/play/U1000/Live/"_s) > 0 && livp.isPlaying() && !livp.isBuffering();
    }));
    drainEvents();
    PreviewPictureView *view = page->currentView();
    auto *motionView = view->findChild<MediaVideoView *>();
    ASSERT_NE(motionView, nullptr);
    EXPECT_EQ(view->image()->opacity(), 1.0);
    // A software-drawn view has to stay hidden until it has a frame. One that draws through OpenGL
    // may already be visible, so for that one the still's full opacity is the check that counts.
    EXPECT_TRUE(motionView->usesOpenGl() || !motionView->isVisible()) << "no black view before its frame";

    env.device().server().releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return motionView->isVisible() && view->image()->opacity() == 0.0; }));
    EXPECT_TRUE(motionView->usesOpenGl() || !motionView->softwareFrame().isNull());
    // The page's bottom right corner, away from the badge, so that it receives a real leave.
    QTest::mouseMove(page.get(), QPoint(page->width() - 5, page->height() - 5));
    EXPECT_FALSE(badge->isHover());
    EXPECT_TRUE(processEventsUntil([&] { return !motionView->isVisible(); }));
    page.reset();
    locator.remove<LivpSdk>();
}

TEST_F(PreviewPageTest, AHundredOpeningsLeaveMemoryFlat)
{
    const QStringList paths{u"/Many/1.jpg"_s, u"/Many/2.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::magenta, 2'000'000));
    const std::vector<PlayerItem> items = listed(paths);
    const auto openAndClose = [&] {
        // A locator for each opening, declared outside the inner block so that it outlives the
        // page. After the page is gone it may still hold one player, hence at most 1 here; it is
        // destroyed when the lambda returns, hence 0 after the loops.
        Locator route;
        {
            PreviewPage page(items, 0, PreviewFrom::fileList, route);
            page.resize(1080, 720);
            page.show();
            shown(page);
            page.showNext();
            shown(page);
            page.closeViewer();
        }
        EXPECT_LE(LivpSdk::livePlayers(), 1);
    };
    // The first openings pay for things allocated once and kept, such as filled caches. Running
    // ten before the first reading keeps those costs out of the growth.
    for (int i = 0; i < 10; ++i)
        openAndClose();
    const qint64 before = heldBytes();
    for (int i = 0; i < 100; ++i)
        openAndClose();
    const qint64 grown = heldBytes() - before;
    std::cout << "memory growth over 100 openings: " << grown / 1024 << " KiB" << std::endl;
    // A picture or a player kept per opening would grow it by 100 MiB or more;
    // the allocator's own arenas move it by a few tens of MiB from run to run.
    EXPECT_LT(grown, 48 * 1024 * 1024);
    EXPECT_EQ(LivpSdk::livePlayers(), 0);
}

} // namespace

namespace {

// The size is simply what the message claims and need not match the file on the device: a test can
// pass 5'000'000 for a picture of a few hundred bytes. The path and size stand under "image" for
// each message type used here.
SdkWxMsgListItem robotMessage(qint64 id, const char *type, const QString &path, qint64 size)
{
    return SdkWxMsgListItem(Json{{"itemid", id}, {"msgtype", type}, {"uname", "someone"},
                                 {"image", {{"absolute_path", path}, {"file_size", size}}}});
}

// A picture once seen full-size opens full-size again from the cache, in
// memory or on disk, as a file or as a chat-robot message: no thumbnail first
// and nothing asked of the device.
TEST_F(PreviewPageTest, APictureTheCacheHoldsFullSizeOpensFullSizeWithoutARequest)
{
    // The cases share one cache, filled only by the opening before the loop, and each allows no
    // request for a picture. The copy on disk therefore has to survive all four, and clearing
    // memory must leave it alone.
    const struct
    {
        const char *name;
        bool asMessage;
        bool memoryCleared;
    } cases[] = {
        {"fileFromMemory", false, false},
        {"fileFromDisk", false, true},
        {"messageFromMemory", true, false},
        {"messageFromDisk", true, true},
    };
    const QString path = u"/Shots/seen.jpg"_s;
    env.content().addFile(kOwner, path, jpeg(Qt::darkMagenta, 2'000'000));
    {
        auto page = open(listed({path}));
        ASSERT_TRUE(shown(*page));
        page->onAction(UserActions::getFileAction(FileActionType::lookOrigin));
        // Both conditions are needed: showsSource() is also true of a large picture whose chosen
        // source is the thumbnail, so the URL has to confirm that it is the file that was decoded
        // and can be found again later.
        ASSERT_TRUE(processEventsUntil([&] {
            const PreviewImageView *image = page->currentView()->image();
            return image->showsSource() && image->source().url.path().startsWith(u"/hollvue/fs/file/"_s);
        }));
    }
    for (const auto &c : cases) {
        std::vector<PlayerItem> items;
        if (c.asMessage)
            items.push_back(robotMessage(7, "image", path, 2'000'000));
        else
            items = listed({path});
        if (c.memoryCleared)
            ImageCache::instance().clearMemory();
        // Cleared after the items are built, because listed() asks for a record and would spoil
        // the count of 0.
        env.device().server().log().clear();
        auto page = open(std::move(items));
        ASSERT_TRUE(shown(*page)) << c.name;
        const PreviewImageView *image = page->currentView()->image();
        EXPECT_TRUE(image->showsSource()) << c.name;
        EXPECT_EQ(image->source().url.path(), u"/hollvue/fs/file/U1000/Shots/seen.jpg"_s) << c.name;
        drainEvents();
        // Closing the viewer before reports to the history meanwhile: only pictures and their facts count.
        EXPECT_EQ(requests(u"/hollvue/fs/"_s), 0) << c.name;
        // The choice of full size is kept in different places: for a message in its own record
        // inside the list, for a file in the page's state.
        if (c.asMessage)
            EXPECT_TRUE(page->player().items.at(0).as<SdkWxMsgListItem>()->origin()) << c.name;
        else
            EXPECT_TRUE(page->origin()) << c.name;
    }
}

// The message type outweighs the size. The "emotion" is expected as a file although it claims
// 5'000'000 bytes, and the "video" with the same claim as a thumbnail with a play button and no
// action bar.
TEST_F(PreviewPageTest, ChatRobotMessagesShowFromTheSignedInUsersSpaceAndKeepTheirFullSizeChoice)
{
    env.content().addFile(kOwner, u"/Robot/small.jpg"_s, jpeg(Qt::darkYellow));
    env.content().addFile(kOwner, u"/Robot/smile.jpg"_s, jpeg(Qt::yellow));
    env.content().addFile(kOwner, u"/Robot/clip.jpg"_s, jpeg(Qt::black));
    auto page = open({robotMessage(1, "image", u"/Robot/small.jpg"_s, 500'000),
                      robotMessage(2, "emotion", u"/Robot/smile.jpg"_s, 5'000'000),
                      robotMessage(3, "video", u"/Robot/clip.jpg"_s, 5'000'000)});
    ASSERT_TRUE(shown(*page));
    drainEvents();
    // At this point the view still shows the thumbnail it was built with, while the record already
    // says full size. The new choice is seen only when the view is built again, after stepping
    // away and back.
    const ImageRequest first = page->currentView()->image()->source();
    EXPECT_EQ(first.url.path(), u"/hollvue/fs/thumbnail/U1000/Robot/small.jpg"_s);
    // Kept in the record: the next build shows the file itself.
    EXPECT_TRUE(page->player().items.at(0).as<SdkWxMsgListItem>()->origin());
    page->showNext();
    ASSERT_TRUE(shown(*page));
    EXPECT_EQ(page->currentView()->image()->source().url.path(), u"/hollvue/fs/file/U1000/Robot/smile.jpg"_s);
    page->showNext();
    ASSERT_TRUE(shown(*page));
    EXPECT_EQ(page->currentView()->image()->source().url.path(), u"/hollvue/fs/thumbnail/U1000/Robot/clip.jpg"_s);
    EXPECT_TRUE(page->isVideo());
    EXPECT_FALSE(page->bottomBar()->isVisible());
    EXPECT_NE(page->currentView()->findChild<QPushButton *>(u"previewPlay"_s), nullptr);
    page->showPrevious();
    // Two steps back, from index 2 to 0, where the same message now comes from /hollvue/fs/file/.
    page->showPrevious();
    ASSERT_TRUE(shown(*page));
    EXPECT_EQ(page->currentView()->image()->source().url.path(), u"/hollvue/fs/file/U1000/Robot/small.jpg"_s);
    // Messages are not collected for the history report, although three of them were looked at.
    EXPECT_TRUE(page->player().viewedItems.empty());
}

TEST_F(PreviewPageTest, DeletingFromTheViewerTakesThePictureOutAndClosesOnTheLast)
{
    const QStringList paths{u"/Bin/a.jpg"_s, u"/Bin/b.jpg"_s};
    for (const QString &path : paths)
        env.content().addFile(kOwner, path, jpeg(Qt::red));
    auto page = open(listed(paths));
    ASSERT_TRUE(shown(*page));
    QSignalSpy closed(page.get(), &PreviewPage::closed);
    // Answers the confirmation while the deletion is waiting for it. It returns false until the
    // dialog is open, so it can be called again and again, and true once it has said yes.
    const auto confirm = [] {
        if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"normalDialog"_s, true);
        return true;
    };
    env.run(page->player().doFileAction(FileActionType::delete_), confirm);
    ASSERT_TRUE(processEventsUntil([&] { return page->player().items.size() == 1; }));
    EXPECT_FALSE(env.files().contains(u"/Bin/a.jpg"_s));
    // With the first of two items gone, the second moves up into its place and is shown without a
    // step.
    EXPECT_EQ(page->currentView()->item().absolutePath(), u"/Bin/b.jpg"_s);
    EXPECT_FALSE(page->findChild<QPushButton *>(u"previewNext"_s)->isVisible());
    env.run(page->player().doFileAction(FileActionType::delete_), confirm);
    ASSERT_TRUE(processEventsUntil([&] { return !closed.isEmpty(); }));
    // An empty list has no current item, and -1 says so; 0 would point past its end.
    EXPECT_EQ(page->player().currentIndex(), -1);
}

// Where the viewer is opened from decides what it offers: the file page's
// rows add rename and favourite to the more menu, other lists do not, and
// shared, favourite and history entries are only looked at and downloaded.
TEST_F(PreviewPageTest, TheOpenerDecidesWhatTheViewerOffers)
{
    struct OpenerCase
    {
        const char *name;
        PreviewFrom from;
        std::vector<FileActionType> bar;
        QStringList more; // the more menu's entries
    };
    using enum FileActionType;
    // Both lists are compared in order, so they fix the layout as well as the choice: for shared
    // entries download comes before rotate, for the others after it.
    const OpenerCase cases[] = {
        {"the file page", PreviewFrom::fileList, {zoomIn, zoomOut, rotate, download, lookOrigin, delete_, FileActionType::more},
         {u"Move"_s, u"Copy"_s, u"Rename"_s, u"Favorite"_s, u"Details"_s}},
        {"search hits", PreviewFrom::list, {zoomIn, zoomOut, rotate, download, lookOrigin, delete_, FileActionType::more},
         {u"Move"_s, u"Copy"_s, u"Details"_s}},
        {"shares, favourites and history", PreviewFrom::shared, {zoomIn, zoomOut, download, rotate}, {}},
    };
    env.content().addFile(kOwner, u"/Offer/x.jpg"_s, jpeg(Qt::green));
    for (const OpenerCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(listed({u"/Offer/x.jpg"_s}), 0, c.from);
        ASSERT_TRUE(shown(*page));
        std::vector<FileActionType> bar;
        for (const FileAction &action : page->getActions())
            bar.push_back(action.type);
        EXPECT_EQ(bar, c.bar);
        if (c.more.isEmpty())
            continue;
        // The menu opens in a host made on this page, so the count of 1 and the entries read below
        // belong to this round's viewer alone.
        auto *host = new DialogHost(page.get());
        page->bottomBar()->showMoreDialog();
        ASSERT_EQ(host->openCount(PreviewBottomActionBarWidget::kMoreTag), 1);
        QStringList more;
        for (const QToolButton *entry : host->content(PreviewBottomActionBarWidget::kMoreTag)->findChildren<QToolButton *>())
            more.append(entry->text());
        EXPECT_EQ(more, c.more);
    }
}

TEST_F(PreviewPageTest, RenameFromTheViewerShowsTheNewName)
{
    env.content().addFile(kOwner, u"/Named/x.jpg"_s, jpeg(Qt::cyan));
    auto page = open(listed({u"/Named/x.jpg"_s}));
    ASSERT_TRUE(shown(*page));
    // The rename is run directly and not through the viewer, which has to learn of it by itself
    // and update both the title and the path in its list. The folder stays, only the last part of
    // the path changes.
    env.run(fileRename(u"/Named/x.jpg"_s, u"y.jpg"_s));
    EXPECT_EQ(page->shownTitle(), u"y.jpg"_s);
    EXPECT_EQ(page->player().items.at(0).absolutePath(), u"/Named/y.jpg"_s);
}

} // namespace

namespace {

// The viewer closed while its pictures are on their way, by Esc or by its
// close button: the replies that arrive afterwards touch nothing of it.
class ViewerClosedWhileLoading : public PreviewPageTest, public ::testing::WithParamInterface<CloseWhen>
{
};

// Runs once for each closing moment, and inside that once for each way of closing. The pictures
// are one large and one small, so both the thumbnail and the full-size endpoint are among the URLs
// watched.
TEST_P(ViewerClosedWhileLoading, LeavesNothingForTheRepliesToTouch)
{
    const QStringList paths{u"/Quick/large.jpg"_s, u"/Quick/small.jpg"_s};
    env.content().addFile(kOwner, paths[0], jpeg(Qt::darkGreen, 2'000'000));
    env.content().addFile(kOwner, paths[1], jpeg(Qt::darkYellow));
    const std::vector<PlayerItem> items = listed(paths);
    RouteTable table;
    // The viewer's route is nested under the home route, so closing the viewer has a page to
    // return to.
    table.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }, {}, {},
                         {RouteEntry{u"/preview"_s, newPreviewPage}}});
    QWidget window;
    window.resize(1080, 720);
    auto *navigator = new Navigator(table, Locator::instance(), &window);
    navigator->resize(window.size());
    // openPreview() is given no navigator, so this one has to be the root before the viewer is
    // opened through it.
    navigator->makeRoot();
    navigator->openInitial(u"/home"_s);
    window.show();
    const std::function<void(PreviewPage &)> ways[] = {
        [](PreviewPage &page) { QTest::keyClick(&page, Qt::Key_Escape); },
        [](PreviewPage &page) {
            QTest::mouseClick(page.findChild<QPushButton *>(u"previewClose"_s), Qt::LeftButton);
        },
    };
    for (const auto &close : ways) {
        // Repeated for each way of closing. With the first round's pictures still in the cache,
        // the second could show them without asking the device, and no reply would be left to
        // arrive late.
        env.run(ImageCache::instance().clear());
        ImageCache::instance().clearMemory();
        // A QPointer turns null when its object is deleted, so it can tell afterwards that the
        // page is really gone without touching it.
        QPointer<PreviewPage> page;
        EXPECT_TRUE(openThenClose(
            {u"/hollvue/fs/thumbnail/*"_s, u"/hollvue/fs/file/*"_s}, GetParam(),
            [&] {
                openPreview(items, 0, PreviewFrom::fileList);
                page = qobject_cast<PreviewPage *>(navigator->current()->page());
            },
            [&] {
                // ASSERT inside a lambda leaves only the lambda. It keeps the close step from
                // using a null page, and the checks after openThenClose() still run.
                ASSERT_NE(page, nullptr);
                close(*page);
            }));
        EXPECT_EQ(page, nullptr);
        // Only the home route is left, so closing took the viewer off the navigator's stack and
        // did not merely hide it.
        EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
    }
    delete navigator;
}

// Each entry of closeMoments becomes a test of its own, with closeMomentName supplying the last
// part of its name, so a failure tells at which moment the viewer was closed.
INSTANTIATE_TEST_SUITE_P(Moments, ViewerClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

} // namespace
