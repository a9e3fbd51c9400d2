// The chat-robot page against the fake device: paging, the selection and its
// actions, the message views, and where a document of the robot is kept.
#include "file_test_support.h"

#include "nas_core/utils/doc_file_download.h"
#include "nas_pc/pages/wx_robot/wx_robot_function_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "nas_pc/pages/wx_robot/wx_robot_sdk.h"
#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/wx_robot/wx_robot_views.h"
#include "nas_pc/pages/wx_robot/wx_picture.h"
#include "nas_core/image/image_cache.h"
#include "nas_sdk/api/fs.h"
#include "nas_core/media/audio_kit_sdk.h"
#include "nas_core/media/media_player.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/wx_robot/wx_robot_audio_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_images.h"
#include "nas_pc/pages/extent/extent_images.h"
#include "nas_sdk/struct/string_extension.h"
#include "testing/demo/demo_services.h"
#include "testing/device/test_media.h"
#include "testing/http/fault.h"
#include "testing/test_main/route_end.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMimeDatabase>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// Text carries its body under "text", while the other records built by these tests put their
// payload under "image", whatever their kind.
Json textMessage(int id)
{
    return {{"itemid", id}, {"msgtype", "text"}, {"text", {{"content", "note " + std::to_string(id)}}}};
}

// The extension is what follows the last dot: for "a.jpg" rfind gives 1 and substr(2) gives "jpg".
// The name must hold a dot, since without one rfind returns npos, adding 1 wraps to 0 and the
// whole name becomes the extension.
Json fileMessage(int id, const char *type, const std::string &name)
{
    return {{"itemid", id}, {"msgtype", type},
            {"image", {{"absolute_path", "/weixin/" + name}, {"file_name", name}, {"file_size", 10},
                       {"file_ext_name", name.substr(name.rfind('.') + 1)}}}};
}

// The messages belong to the device, which is reached through a static call and shared between
// tests, so state left by one test would be seen by the next. The environment member is
// constructed before SetUp runs, so the device can be used there.
class WxRobot : public ::testing::Test
{
protected:
    // An empty array rather than a default Json: the default is null, on which insert() throws.
    void SetUp() override { messages() = Json::array(); }

    // Returns a reference, so a test can seed the device's records and later read from the same
    // place what a request has removed.
    static Json &messages() { return FileBrowserEnvironment::device().services().robotMessages; }
    // Reads the whole log for the path, so a test that counts only the requests of one action has
    // to clear the log just before it.
    QList<fixture::HttpRequest> listRequests()
    {
        return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/doveri/getList"_s);
    }

    FileBrowserEnvironment environment;
};

// 35 records over pages of 30: page 0 brings ids 1 to 30 and page 1 the remaining 5. Being shorter
// than 30, the second page marks the end without a third request.
TEST_F(WxRobot, ThirtyThenAShortPageEndTheList)
{
    for (int id = 1; id <= 35; ++id)
        messages().push_back(textMessage(id));
    WxRobotViewModel model;
    environment.run(model.refresh());
    EXPECT_TRUE(model.loaded());
    ASSERT_EQ(model.data().size(), 30);
    // A full page cannot tell whether more follows, so the footer has to stay at canLoad.
    EXPECT_EQ(model.footer(), WxRobotViewModel::Footer::canLoad);

    environment.run(model.loadMore());
    EXPECT_EQ(model.data().size(), 35);
    // Pages count from 0, so 1 means that two have been read.
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.data().last()->itemid(), 35);
    EXPECT_EQ(model.footer(), WxRobotViewModel::Footer::noMore);
    // In the no-more state nothing more is asked for until the next reload.
    environment.run(model.loadMore());
    // Three calls were made, one refresh and two loadMore, but only two may have reached the
    // device.
    const auto requests = listRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].queryValue(u"page"_s), u"0"_s);
    EXPECT_EQ(requests[1].queryValue(u"page"_s), u"1"_s);
    EXPECT_EQ(requests[1].queryValue(u"size"_s), u"30"_s);
}

// With exactly 30 records the first page is full and the list looks unfinished. Only the empty
// page 1 reveals the end, and page() still moves on to 1 although nothing was added.
TEST_F(WxRobot, AFullFirstPageAndAnEmptySecondOne)
{
    for (int id = 1; id <= 30; ++id)
        messages().push_back(textMessage(id));
    WxRobotViewModel model;
    environment.run(model.refresh());
    environment.run(model.loadMore());
    EXPECT_EQ(model.data().size(), 30);
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.footer(), WxRobotViewModel::Footer::noMore);
}

// Ids 1 and 2 have a file behind them and id 3 is plain text. That difference decides which
// actions the bar and the card menus may offer.
TEST_F(WxRobot, SelectionBoxAndActionBar)
{
    messages().push_back(fileMessage(1, "image", "a.jpg"));
    messages().push_back(fileMessage(2, "file", "b.pdf"));
    messages().push_back(textMessage(3));
    WxRobotPage page;
    page.resize(1080, 720);
    page.show();
    // Both conditions are awaited because the lines below index the model's data and the page's
    // cards up to 2.
    ASSERT_TRUE(processEventsUntil([&] { return page.viewModel().loaded() && page.cards().size() == 3; }));
    WxRobotViewModel &model = page.viewModel();
    EXPECT_TRUE(page.actionBar()->isHidden());
    EXPECT_EQ(page.selectionLabel()->text(), u"Select All"_s);

    // The selection is changed through the model and the widgets are read right after, with no
    // event loop turn between. The page therefore has to follow the model's changes synchronously.
    model.setSelected(model.data()[0], true);
    model.setSelected(model.data()[1], true);
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(page.selectionLabel()->text(), nas_file_manager::i18n::t().file().selectedItem(2));
    EXPECT_FALSE(page.actionBar()->isHidden());
    EXPECT_FALSE(page.actionBar()->moveButton()->isHidden()) << "every selected message has a file";
    // The third of three turns the box from partly to fully checked. One message without a file is
    // enough to withdraw move and copy for the whole selection, while delete needs only the
    // message and stays.
    model.setSelected(model.data()[2], true);
    EXPECT_EQ(page.selectAllBox()->checkState(), Qt::Checked);
    EXPECT_TRUE(page.actionBar()->moveButton()->isHidden()) << "a text has no file to move";
    EXPECT_TRUE(page.actionBar()->copyButton()->isHidden());
    EXPECT_FALSE(page.actionBar()->deleteButton()->isHidden());

    // Clicking the fully checked box clears the selection and hides the bar; clicking it again
    // from empty selects all three.
    page.selectAllBox()->click();
    EXPECT_TRUE(model.selectedL().isEmpty());
    EXPECT_TRUE(page.actionBar()->isHidden());
    page.selectAllBox()->click();
    EXPECT_EQ(model.selectedL().size(), 3);

    // All three messages are still selected here, yet the two menus differ: a card's entries
    // depend on its own message and not on the selection. The order of the entries is compared
    // too.
    EXPECT_EQ(page.cards()[2]->menuEntries(), QStringList{u"Delete"_s});
    EXPECT_EQ(page.cards()[0]->menuEntries(), (QStringList{u"Move"_s, u"Copy"_s, u"Download"_s, u"Delete"_s}));
}

TEST_F(WxRobot, MessagesLeaveTheListOnlyWhenTheirFilesMoved)
{
    // The files and the target folder have to exist on the device, because the second move is
    // really carried out and its result is looked up under /Kept.
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/weixin"_s);
    FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Kept"_s);
    for (const char *name : {"a.jpg", "b.jpg"})
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/weixin/"_s + QLatin1String(name), "picture");
    messages().push_back(fileMessage(1, "image", "a.jpg"));
    messages().push_back(fileMessage(2, "image", "b.jpg"));
    WxRobotViewModel model;
    environment.run(model.refresh());
    ASSERT_EQ(model.data().size(), 2);

    // A refused move keeps every message.
    auto &faults = FileBrowserEnvironment::device().server().faults();
    // Only the move request is made to fail; listing and removing messages would still be answered
    // normally.
    faults.inject(u"/hollvue/fs/mv"_s, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NOTFOUND"_s)));
    environment.run(model.moveMessages({model.data()[0]}, {.target = u"/Kept"_s}));
    // Cleared before the second attempt, so that the same move can now succeed.
    faults.clear();
    EXPECT_EQ(model.data().size(), 2);
    EXPECT_EQ(messages().size(), 2u);
    // The log shows that the removal was not even requested. Counting the messages alone could not
    // tell this from a removal that was sent and refused.
    EXPECT_TRUE(FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/doveri/removeMsg"_s).isEmpty());

    // The same call without the fault has to change three places together: the model's list, the
    // device's messages and the location of the file.
    environment.run(model.moveMessages({model.data()[0]}, {.target = u"/Kept"_s}));
    ASSERT_EQ(model.data().size(), 1);
    EXPECT_EQ(model.data()[0]->itemid(), 2);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(FileBrowserEnvironment::files().contains(u"/Kept/a.jpg"_s));
}

// The voice rows are built as their messages arrive, after the page's route:
// their player is the route's and goes with it, not at the end of the run.
TEST_F(WxRobot, TheVoiceRowsPlayerGoesWithThePagesRoute)
{
    messages() = Json::array(
        {Json{{"itemid", 1}, {"msgtype", "voice"}, {"image", {{"absolute_path", "/weixin/a.mp3"}, {"duration", 5}}}}});
    Locator &locator = Locator::instance();
    // Only the address of this variable matters: it serves as the route's identity in the locator,
    // so it has to outlive the scope and the page.
    const int route = 0;
    // An optional lets the page be constructed inside the scope below and still be used after that
    // scope has closed.
    std::optional<WxRobotPage> page;
    {
        const Locator::Scope building(locator, &route);
        page.emplace();
    }
    page->show();
    // The row appears only once the messages have been read, long after the building scope has
    // ended. Its player must nevertheless be registered to the route, which the next check
    // establishes.
    ASSERT_TRUE(processEventsUntil([&] { return page->findChild<WxRobotAudioWidget *>() != nullptr; }));
    EXPECT_EQ(locator.ownerOf<AudioKitSdk>(), &route);

    endRoute(locator, &route, page);
    EXPECT_FALSE(locator.isRegistered<AudioKitSdk>());
    locator.remove<AudioKitSdk>(); // left for the run where it was not the route's
}

// SetUp has left the device without messages, so loading succeeds with an empty list and the page
// has to switch to its empty state.
TEST_F(WxRobot, EmptyDeviceShowsNoData)
{
    WxRobotPage page;
    page.show();
    ASSERT_TRUE(processEventsUntil([&] { return page.viewModel().loaded(); }));
    const auto *label = page.currentState()->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"No data available"_s);
}

// The grid and the empty view take the lists' pull: one notch of the wheel
// past the top is no pull yet, the second one reads the first page again, once.
TEST_F(WxRobot, PullingDownOnTheListOrTheEmptyViewRefreshes)
{
    // Each round builds its own page, and the messages are reset because the list round leaves 41
    // records behind: the 40 seeded and the one inserted later.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty view" : "list");
        messages() = Json::array();
        // 40 is more than one page of 30, so the list has further pages, and the refresh must
        // still ask for page 0 alone.
        for (int id = 1; !empty && id <= 40; ++id)
            messages().push_back(textMessage(id));
        WxRobotPage page;
        page.resize(1080, 720);
        page.show();
        ASSERT_TRUE(processEventsUntil([&] { return page.viewModel().loaded(); }));
        // Lets the work queued by the first load finish before the log is cleared, so that it is
        // not counted as part of the pull.
        drainEvents();
        ASSERT_EQ(page.currentState() == static_cast<QWidget *>(page.scrollArea()), !empty);
        // A scroll area takes wheel events on its viewport, so the event is sent there; the empty
        // state receives it directly.
        QWidget *pulled = empty ? page.currentState() : page.scrollArea()->viewport();
        FileBrowserEnvironment::device().server().log().clear();
        const auto notch = [pulled] {
            // One wheel step is an angle delta of 120, and a positive value scrolls up. sendEvent
            // delivers it at once, so the two calls below arrive in order without the event loop
            // running between them.
            const QPointF at = QRectF(pulled->rect()).center();
            QWheelEvent up(at, pulled->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                           false);
            QApplication::sendEvent(pulled, &up);
        };
        // A message saved since: the list shows it once the last reading has answered.
        messages().insert(messages().begin(), textMessage(99));
        notch();
        notch();
        // Waits for the new record instead of loaded(), which was already true before the pull and
        // so would prove nothing. The empty check guards first(), as the empty view starts with no
        // data.
        ASSERT_TRUE(processEventsUntil([&] {
            const QList<WxMessage> &shown = page.viewModel().data();
            return !shown.isEmpty() && shown.first()->itemid() == 99;
        }));
        const auto requests = listRequests();
        EXPECT_EQ(requests.size(), 1) << "the first notch is no pull yet";
        EXPECT_EQ(requests.last().queryValue(u"page"_s), u"0"_s);
    }
}

// The names climb with slashes, climb with backslashes, start at the root, or hide the climb
// behind a folder. Each is placed in both the file name and the device path, so neither field may
// lead the local path out of the root.
TEST_F(WxRobot, AHostileFileNameStaysInTheDownloadFolder)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    // The canonical form resolves symbolic links in the temporary path, so the prefix compared
    // below is the real one.
    const QString root = QDir(downloads.path()).canonicalPath();
    for (const char *name : {"../../../../tmp/evil.pdf", "..\\..\\evil.docx", "/etc/passwd.txt", "a/../../b.xls"}) {
        SCOPED_TRACE(name);
        Json record = fileMessage(1, "file", "x.pdf");
        record["image"]["file_name"] = name;
        record["image"]["absolute_path"] = std::string("/U1000/weixin/") + name;
        const SdkFileItem file = wxMessageAsFile(SdkWxMsgListItem(record));
        const QString local =
            DocFileDownload::localPath(DocFile{file.uname(), file.absolutePath(), file.getInt("file_size")}, root);
        ASSERT_FALSE(local.isEmpty());
        // Cleaning comes first because a raw prefix test is fooled by parent steps: with root
        // /tmp/d, the path /tmp/d/../evil.pdf starts with /tmp/d/ but cleans to /tmp/evil.pdf. The
        // added slash keeps a sibling such as /tmp/dx from matching.
        EXPECT_TRUE(QDir::cleanPath(local).startsWith(root + u'/')) << local.toStdString();
    }
}

// The location card's address band sits on the map blurred under it: black and
// white stripes stay sharp above the band and melt together inside it.
TEST_F(WxRobot, TheCaptionBandBlursThePictureUnderIt)
{
    // The cache is emptied before and after, so this picture comes from the file written here and
    // does not stay behind for later tests.
    await(ImageCache::instance().clear());
    QImage stripes(300, 180, QImage::Format_RGB32);
    QPainter painter(&stripes);
    // Stripes two pixels wide: x = 0 gives 0 and black, x = 2 gives 1 and white, x = 4 gives 0 and
    // black again.
    for (int x = 0; x < stripes.width(); x += 2)
        painter.fillRect(x, 0, 2, stripes.height(), (x / 2) % 2 ? Qt::white : Qt::black);
    // The painter has to finish with the image before it is saved. PNG is lossless, so the stripes
    // are stored with their hard edges.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    stripes.save(&buffer, "PNG");
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/weixin/map.png"_s, bytes);

    // The requested size equals that of the stripes and of the widget, so scaling does not soften
    // them before the band is drawn.
    const ImageRequest map = devicePicture(u"/weixin/map.png"_s, u"U1000"_s, DevicePictureKind::thumbnail, {300, 180});
    WxPicture picture(map, {.frostedBandHeight = 38});
    picture.resize(300, 180);
    picture.show();
    ASSERT_TRUE(processEventsUntil([&] { return picture.hasImage(); }));
    const QImage shown = picture.grab().toImage();
    // The spread of grey along a short run of one line of the picture.
    const auto spread = [&shown](int y) {
        int darkest = 255;
        int lightest = 0;
        for (int x = 120; x < 180; ++x) {
            const int grey = qGray(shown.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
        return lightest - darkest;
    };
    EXPECT_GT(spread(60), 200);
    EXPECT_LT(spread(180 - 19), 128);
    picture.hide();
    await(ImageCache::instance().clear());
}

TEST(WxRobotViews, ALongLinkTitleAndDescriptionEndInAnEllipsis)
{
    const QString title = u"Weekend hiking routes near the city: five easy trails with views, parking, cafés and a lake "
                          "for the whole family, open all year round"_s;
    const QString description = u"Every trail with its length, its climb, the best season, where to park, where to eat "
                                "and what to bring along; maps to print or to take on the phone, and the bus lines "
                                "that stop nearby on weekends and holidays"_s;
    const auto message = std::make_shared<SdkWxMsgListItem>(
        Json{{"itemid", 1}, {"msgtype", "link"},
             {"image", {{"title", title.toStdString()}, {"description", description.toStdString()},
                        {"link_url", "https://example.org/hiking"}, {"image_url", ""}}}});
    // Declared ahead of the window, so it is destroyed after the view that was built with it.
    WxRobotSdk sdk;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(newWxMessageView(message, 0, sdk, &window));
    // The stretch takes the spare height of the window, so the labels keep their own height, which
    // is measured below.
    column->addStretch();
    window.resize(360, 400);
    window.show();
    QApplication::processEvents();

    const QList<MaxLinesLabel *> texts = window.findChildren<MaxLinesLabel *>();
    ASSERT_EQ(texts.size(), 2);
    // Pairs each text with its line limit, title first; the order has to match the one in which
    // findChildren returns the labels.
    const std::pair<QString, qsizetype> expected[] = {{title, 2}, {description, 3}};
    for (int i = 0; i < 2; ++i) {
        const QStringList lines = texts[i]->shownLines();
        // text() must still hold the whole string, since only the shown lines are shortened. The
        // height check further down confirms that the label takes exactly the room of those lines.
        EXPECT_EQ(texts[i]->text(), expected[i].first);
        EXPECT_EQ(lines.size(), expected[i].second);
        EXPECT_TRUE(lines.last().endsWith(u'…')) << lines.last().toStdString();
        EXPECT_EQ(texts[i]->height(), int(lines.size()) * texts[i]->fontMetrics().lineSpacing());
    }
}

// The file name and the location's address are cut where their row ends, so a
// wide window shows them whole.
TEST(WxRobotViews, FileNamesAndAddressesAreCutAtTheirRowsOwnWidth)
{
    const std::string name = "Quarterly report of the storage team, final version.pdf";
    const std::string address = "No. 18 Zhongguancun Street, Haidian District, Beijing";
    const Json messages[] = {
        {{"itemid", 1}, {"msgtype", "file"},
         {"image", {{"absolute_path", "/weixin/" + name}, {"file_name", name}, {"file_size", 10}, {"file_ext_name", "pdf"}}}},
        {{"itemid", 2}, {"msgtype", "location"},
         {"image", {{"longitude", 116.3}, {"latitude", 39.98}, {"address", address}}}}};
    for (const Json &json : messages) {
        // The location record has an address and the file record has none, which picks the text to
        // look for.
        const QString text = QString::fromStdString(json["image"].contains("address") ? address : name);
        SCOPED_TRACE(text.toStdString());
        WxRobotSdk sdk;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->addWidget(newWxMessageView(std::make_shared<SdkWxMsgListItem>(json), 0, sdk, &window));
        column->addStretch();
        window.show();
        QLabel *label = nullptr;
        // The label may already be showing a shortened text, so the tooltip is accepted as a match
        // as well. This runs before the resizing and checks against the full string.
        for (QLabel *candidate : window.findChildren<QLabel *>())
            if (candidate->text() == text || candidate->toolTip() == text)
                label = candidate;
        ASSERT_NE(label, nullptr);
        // An ElidedLabel is asked for what it draws, which can differ from its text(); a plain
        // label shows its text() as it is. The lambda reads the label anew on each call, so it
        // follows the resizes.
        const auto shownText = [label] {
            auto *elided = qobject_cast<ElidedLabel *>(label);
            return elided ? elided->shownText() : label->text();
        };
        window.resize(800, 300);
        QApplication::processEvents();
        EXPECT_EQ(shownText(), text);
        window.resize(300, 300);
        QApplication::processEvents();
        // The room is measured after the layout has settled at 300. Comparing with Qt's own
        // elision for that width fails a text cut too early just as it fails one cut too late.
        const int room = label->contentsRect().width();
        EXPECT_TRUE(shownText().endsWith(u'…'));
        EXPECT_EQ(shownText(), label->fontMetrics().elidedText(text, Qt::ElideRight, room));
    }
}

TEST(WxRobotViews, DurationsAndMapAddress)
{
    // Minutes are not folded into hours: 3725 seconds are 62 * 60 + 5, shown as 62:05.
    const std::pair<qint64, const char *> durations[] = {
        {0, "00:00"}, {5, "00:05"}, {75, "01:15"}, {600, "10:00"}, {3725, "62:05"}, {-1, "00:59"}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(wxDuration(seconds), QString::fromLatin1(text)) << seconds;

    // Longitude comes first, and a whole number keeps one decimal, so 116 becomes 116.0.
    EXPECT_EQ(WxRobotSdk::locationText(116.5, 39.9), u"116.5,39.9"_s);
    EXPECT_EQ(WxRobotSdk::locationText(116, 40), u"116.0,40.0"_s);
    WxRobotSdk sdk;
    sdk.setApiKey(u"0123456789abcdef0123456789abcdef"_s);
    EXPECT_TRUE(sdk.hasValidKey());
    // Takes the location in the form locationText() returns. The address is checked in pieces,
    // with the location and the key each in its place.
    const QString url = sdk.getAmapUrl(u"116.5,39.9"_s);
    EXPECT_TRUE(url.startsWith(u"https://"_s));
    EXPECT_TRUE(url.contains(u"/v3/staticmap?scale=2&size=200*150&zoom=17&markers=-1,https://"_s));
    EXPECT_TRUE(url.contains(u"/poi-marker-default.png,0:116.5,39.9&key=0123456789abcdef0123456789abcdef"_s));
    sdk.setApiKey(u"NOT-A-KEY"_s);
    EXPECT_FALSE(sdk.hasValidKey());

    // The full stop before the space ends the sentence and stays outside the link, while the dots
    // inside the address belong to it.
    EXPECT_EQ(wxLinkifiedText(u"see https://example.org/a. ok"_s),
              u"see <a href=\"https://example.org/a\">https://example.org/a</a>. ok"_s);
}

// The play and pause glyphs stand out on the voice row's light box, also
// once the download centre, whose dark bar shows the same glyphs in white,
// has put up its pictures (as in the window, the later ones shadow the
// earlier ones of the same name).
TEST(WxRobotViews, TheVoiceButtonsGlyphStandsOutOnItsLightRow)
{
    loadWxRobotImages();
    loadExtentImages();
    const auto message = std::make_shared<SdkWxMsgListItem>(
        Json{{"itemid", 1}, {"msgtype", "voice"}, {"image", {{"absolute_path", "/weixin/a.mp3"}, {"duration", 5}}}});
    // The row is built alone, without a page or a route, so its player has to be taken out of the
    // locator by hand at the end.
    WxRobotAudioWidget voice(message, 0);
    voice.resize(320, 55);
    const QImage shot = voice.grab().toImage();
    const QRect button = QRect(voice.playButton()->mapTo(&voice, QPoint(0, 0)), voice.playButton()->size());
    // The background is sampled three pixels to the right of the button at mid height, so the
    // glyph is compared with the row as it is really painted.
    const QColor row = shot.pixelColor(button.right() + 3, button.center().y());
    int glyph = 0;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            // Converts widget coordinates to pixels of the grab, which can be larger on a scaled
            // screen: with a 640 pixel grab of the 320 wide row, x = 10 reads pixel 20.
            const QColor pixel = shot.pixelColor(x * shot.width() / voice.width(), y * shot.height() / voice.height());
            // Sums the differences of the three channels. On a row of 245 per channel a white
            // glyph differs by only 30 and is not counted, while a dark one of 60 differs by 555.
            if (std::abs(pixel.red() - row.red()) + std::abs(pixel.green() - row.green())
                    + std::abs(pixel.blue() - row.blue()) > 150)
                ++glyph;
        }
    }
    EXPECT_GT(glyph, 40) << "the glyph is not told from the row " << row.name().toStdString();
    Locator::instance().remove<AudioKitSdk>();
}

} // namespace

namespace {

// The demo's robot folder is listed as the robot's, so that opening it opens the
// robot's page, and the robot holds a message of every kind the page shows.
TEST(WxRobotDemo, TheRobotFolderIsMarkedAndHoldsMessagesOfEveryKind)
{
    FileBrowserEnvironment environment;
    fixture::FakeDevice &device = FileBrowserEnvironment::device();
    // A copy, not a reference: seeding changes the shared device, and the last line puts this
    // state back for the tests that follow.
    const fixture::DeviceServices services = device.services();
    seedDemoServices(device, u"U1000"_s);

    const auto listing = await(NasFS::fileGet(u"/"_s));
    ASSERT_TRUE(listing.status());
    QStringList robotFolders;
    for (const SdkFileItem &entry : listing.data()) {
        if (entry.is_doveri())
            robotFolders << entry.absolutePath();
    }
    // Comparing the whole list also fails when a second folder of the root is marked as the
    // robot's.
    EXPECT_EQ(robotFolders, QStringList{u"/DOVeri"_s});

    // A set drops repeated kinds, so the demo may hold several messages of one kind. A missing
    // kind or an additional one still breaks the equality.
    std::set<std::string> kinds;
    for (const auto &message : device.services().robotMessages)
        kinds.insert(message.at("msgtype").get<std::string>());
    EXPECT_EQ(kinds, (std::set<std::string>{"text", "image", "video", "emotion", "file", "link", "voice", "location"}));
    device.services() = services;
}

// The demo robot's videos are videos the player opens, and its voice messages play.
TEST(WxRobotDemo, ItsVideosAndVoiceMessagesPlay)
{
    // Checked before the device is seeded, so a skipped run leaves nothing to restore.
    if (!fixture::test_media::available())
        GTEST_SKIP() << fixture::test_media::missingReason().toStdString();
    FileBrowserEnvironment environment;
    fixture::FakeDevice &device = FileBrowserEnvironment::device();
    const fixture::DeviceServices services = device.services();
    seedDemoServices(device, u"U1000"_s);
    {
        // The block destroys the page and its voice rows before the player is removed from the
        // locator and the services are put back.
        WxRobotPage page;
        page.resize(1080, 720);
        page.show();
        ASSERT_TRUE(processEventsUntil([&] { return page.viewModel().loaded() && !page.cards().isEmpty(); }));

        int videos = 0;
        for (const WxRobotItemWidget *card : page.cards()) {
            if (card->message()->msgtype() != u"video")
                continue;
            ++videos;
            const QString path = card->message()->absolutePath();
            // The path lies on the device and not on the local disk, so the type is judged by the
            // extension alone, without opening a file.
            EXPECT_TRUE(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"video/"))
                << path.toStdString();
            MediaPlayer engine(MediaPlayer::Options{});
            await(engine.open(QUrl(Thumbnail::playUrl(path, u"?caps=demin10X&ffmode=3"_s, u"U1000"_s))));
            // The duration is awaited, since it can be known only once the engine has read the
            // stream.
            EXPECT_TRUE(processEventsUntil([&engine] { return engine.duration() > 3; })) << path.toStdString();
        }
        // Without this check the loop would pass even if the demo held no video at all.
        EXPECT_GT(videos, 0);

        auto *voice = page.findChild<WxRobotAudioWidget *>();
        ASSERT_NE(voice, nullptr);
        voice->playButton()->click();
        // The pause glyph alone would show only that the click was taken; the progress has to move
        // as well to show that sound is being played.
        EXPECT_TRUE(processEventsUntil([voice] { return voice->showsPause() && voice->progress() > 0; }))
            << "the voice message does not play";
    }
    // Built outside any route, the page leaves its voice player with the locator.
    Locator::instance().remove<AudioKitSdk>();
    device.services() = services;
}

} // namespace
