/*
 * Drives the shared widgets, dialogs, paging state and layout rules as a user or page would, and
 * checks what they show, report and measure. Widget cases run in a fixture that puts a real
 * window, a dialog host and a virtual clock in place; dialogs opened through DialogUtil are then
 * looked up on that host by tag. Countdowns move when a case advances the clock, while Qt
 * animations are set to a time by hand. Closed dialogs and pictures go by deferred deletion, so a
 * case flushes deletes before it looks for what is gone. Paging, layout and action list cases need
 * no fixture and build their objects directly.
 */
#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/translation_select.h"
#include "nas_core/state/page_state.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_core/widget/grouped_grid_layout.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/menu_reveal_effect.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_core/router/locator.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_sdk/util/virtual_clock.h"
#include "testing/test_main/flush_deletes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Searches the whole tree under `root` and returns the first button whose text matches exactly and
// which is visible, so its parents must be shown too. Null means no such button, which the
// language case uses to prove that an old text has gone.
template<class T = QPushButton>
T *buttonWithText(QWidget *root, const QString &text)
{
    for (T *button : root->findChildren<T *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// Gives each case a fresh window with its own dialog host and a clock that stands still until
// advanced. Members are built in the order declared: `host` comes after `window` because it takes
// the window as its parent, and the window deletes it.
class WidgetsTest : public ::testing::Test
{
protected:
    WidgetsTest()
    {
        // Cases click at fixed points such as (900, 600) and (1000, 650) and expect to hit free
        // space there, so a smaller window would break them.
        window.resize(1080, 720);
        window.show();
        // The clock is global to the process; the one it replaces is kept so that the destructor
        // can put it back.
        previousClock = Clock::install(clock);
    }
    ~WidgetsTest() override
    {
        Clock::install(previousClock);
        // The language is shared by the whole process. Without this reset a case that switched to
        // Chinese would leave the next one looking for "OK" on a button that says "确定".
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocale(nas::i18n::AppLocale::en);
    }

    // Collects the texts of the labels showing anywhere in the window, dialogs included, so that a
    // message can be found without knowing which widget carries it.
    QStringList visibleTexts() const
    {
        QStringList texts;
        for (auto *label : window.findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Clock::TimePoint{});
    std::shared_ptr<Clock> previousClock;
    QWidget window;
    DialogHost *host = new DialogHost(&window);
};

TEST_F(WidgetsTest, TextFieldFiltersAndLimits)
{
    struct Case
    {
        KeyboardType keyboard;
        // Empty means no limit, which is not the same as 0.
        std::optional<int> maxLength;
        QString typed;
        QString kept;
    };
    // The phone keyboard drops the plus and the space, so "+86 138" leaves "86138". A limit of 6
    // cuts "12345678" to "123456", and a limit of 0 still lets one character in: "abc" leaves "a".
    const Case cases[] = {
        {KeyboardType::number, {}, u"12ab3"_s, u"123"_s},
        {KeyboardType::phone, {}, u"+86 138"_s, u"86138"_s},
        {KeyboardType::text, {}, u"12ab3"_s, u"12ab3"_s},
        {KeyboardType::number, 6, u"12345678"_s, u"123456"_s},
        {KeyboardType::text, 0, u"abc"_s, u"a"_s},
    };
    for (const Case &c : cases) {
        // A new field per case starts empty, so text kept from one case does not count against the
        // limit of the next.
        MyTextField field({.maxLength = c.maxLength, .keyboardType = c.keyboard});
        QTest::keyClicks(field.input(), c.typed);
        EXPECT_EQ(field.text(), c.kept) << c.typed.toStdString();
    }
}

TEST_F(WidgetsTest, ClearButtonFollowsTheText)
{
    MyTextField field({.keyName = u"phone"_s}, &window);
    // A child added to a window that is already showing stays hidden until shown itself. Without
    // this line isVisible() on the clear button would be false whatever the text.
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClicks(field.input(), u"a"_s);
    EXPECT_TRUE(field.clearButton()->isVisible());
    // The object name is the field's key with "_delete" added, here "phone" to "phone_delete".
    EXPECT_EQ(field.clearButton()->objectName(), u"phone_delete"_s);
    EXPECT_FALSE(field.clearButton()->accessibleName().isEmpty());
    // Text set by code, not only typed text, must update the button.
    field.setText(QString());
    EXPECT_FALSE(field.clearButton()->isVisible());
}

TEST_F(WidgetsTest, HiddenPasswordShowsDotsUntilTheToggleShowsIt)
{
    MyTextField field({.isPassword = true, .keyName = u"pwd"_s}, &window);
    field.show();
    QTest::keyClicks(field.input(), u"ab1"_s);
    // displayText() is what the line edit paints, one bullet per character here; text() would give
    // "ab1" in both states and prove nothing.
    EXPECT_EQ(field.input()->displayText(), u"\u2022\u2022\u2022"_s);
    QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
    EXPECT_EQ(field.input()->displayText(), u"ab1"_s);
}

TEST_F(WidgetsTest, HintHasItsOwnSizeWhileTheFieldIsEmpty)
{
    MyTextField field({.hintText = u"Phone"_s, .hintFontSize = 12}, &window);
    field.show();
    // A line edit draws its placeholder and its text with one font, so the field has to change
    // that font whenever it becomes empty or stops being so: 12 for the hint, 14 for the text.
    EXPECT_EQ(field.input()->font().pixelSize(), 12);
    QTest::keyClicks(field.input(), u"a"_s);
    EXPECT_EQ(field.input()->font().pixelSize(), 14);
    field.setText(QString());
    EXPECT_EQ(field.input()->font().pixelSize(), 12);
}

// A frame 0.8 pixels wide covers its outermost pixel column only in part.
TEST_F(WidgetsTest, TheFieldsFrameIsLessThanAPixelWide)
{
    // On a white ground a black frame can be measured by the red channel: 255 is untouched, 0 is
    // fully covered, and a column covered to 0.8 comes to about 51.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    MyTextField field({.borderColor = Qt::black}, &window);
    field.setGeometry(20, 20, 200, 40);
    field.show();
    const QImage shot = window.grab().toImage();
    // x = 20 is the field's first column and y = 40 the middle of its height, well away from the
    // corners. The next column, x = 21, must already be plain white.
    const int edge = qRed(shot.pixel(20, 40));
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 200);
    EXPECT_EQ(qRed(shot.pixel(21, 40)), 255);
}

TEST_F(WidgetsTest, HintAndTextTakeTheirOwnColours)
{
    MyTextField field({.hintText = u"Phone"_s, .hintColor = Qt::red, .textColor = Qt::blue}, &window);
    field.setGeometry(20, 20, 200, 40);
    field.show();
    // No blinking caret in the pictures.
    field.input()->clearFocus();
    // Takes a new picture of the field's rectangle at each call, so the same lambda serves before
    // and after typing.
    const auto countPixels = [this](auto isOfColour) {
        const QImage shot = window.grab(QRect(20, 20, 200, 40)).toImage();
        int count = 0;
        for (int x = 0; x < shot.width(); ++x) {
            for (int y = 0; y < shot.height(); ++y)
                count += isOfColour(shot.pixelColor(x, y)) ? 1 : 0;
        }
        return count;
    };
    // The limits leave out the blended edges of the letters: half red over white is (255, 128,
    // 128) and does not count, so a hit means a pixel drawn mostly in the colour asked for.
    const auto reddish = [](const QColor &c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; };
    const auto bluish = [](const QColor &c) { return c.blue() > 200 && c.red() < 120 && c.green() < 120; };
    EXPECT_GT(countPixels(reddish), 0);
    EXPECT_EQ(countPixels(bluish), 0);
    QTest::keyClicks(field.input(), u"HHH"_s);
    EXPECT_GT(countPixels(bluish), 0);
    EXPECT_EQ(countPixels(reddish), 0);
}

TEST_F(WidgetsTest, RefusedCodeRequestEndsTheCountdownAtOnce)
{
    std::vector<VCodeStatus> statuses;
    // This request answers false without ever suspending, so the whole exchange is over when
    // click() returns and the state can be checked at once.
    MyTextField field({.getVCode = []() -> QCoro::Task<bool> { co_return false; },
                       .onVCodeStatus = [&statuses](VCodeStatus status) { statuses.push_back(status); }});
    field.codeButton()->click();
    EXPECT_TRUE(field.canGetCode());
    EXPECT_TRUE(field.codeButton()->isEnabled());
    EXPECT_EQ(field.codeButton()->text(), u"Get Verification Code"_s);
    // Longer than the 30 s countdown, so one still running behind the enabled button would report
    // its end here.
    clock->advance(40s);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(WidgetsTest, CountdownRunsWhileTheRequestIsUnderWay)
{
    // Each status is stored with the value of `now` at the moment it arrives. Both variables are
    // declared before the field because its callback refers to them and they must outlive it.
    std::vector<std::pair<std::chrono::seconds, VCodeStatus>> statuses;
    std::chrono::seconds now{0};
    MyTextField field({.getVCode = []() -> QCoro::Task<bool> {
                           co_await Clock::sleep(5s);
                           co_return true;
                       },
                       .onVCodeStatus = [&](VCodeStatus status) { statuses.emplace_back(now, status); }});
    field.codeButton()->click();
    EXPECT_FALSE(field.codeButton()->isEnabled());
    EXPECT_EQ(field.codeButton()->text(), u"Remaining 30 s"_s);
    // `now` grows after the clock has moved, so inside a step it still holds the time the step
    // began. At 5 s five steps are done and 30 - 5 = 25 remain; the countdown ends in the step
    // from 29 s to 30 s and is stored under 29 s.
    for (; now < 31s; now += 1s) {
        if (now == 5s) {
            EXPECT_EQ(field.codeButton()->text(), u"Remaining 25 s"_s);
        }
        clock->advance(1s);
    }
    ASSERT_EQ(statuses.size(), 2u);
    // The countdown starts with the click and not with the answer, which comes 5 s later and is
    // reported as `fetch` while the count goes on.
    EXPECT_EQ(statuses[0], std::pair(4s, VCodeStatus::fetch)); // advanced from 4 s to 5 s
    EXPECT_EQ(statuses[1], std::pair(29s, VCodeStatus::end));
    EXPECT_TRUE(field.codeButton()->isEnabled());
    EXPECT_EQ(field.codeButton()->text(), u"Get Verification Code"_s);
}

TEST_F(WidgetsTest, NormalDialogAnswersByItsButtons)
{
    struct Case
    {
        QString press;
        std::optional<bool> result;
    };
    for (const Case &c : {Case{u"OK"_s, true}, Case{u"Cancel"_s, false}, Case{u"close"_s, std::nullopt}}) {
        auto answer = DialogUtil::showCommonNormalDialog(u"Title"_s, u"Text"_s);
        // A second dialog of the same kind takes the place of the first instead of stacking on it,
        // so the count stays 1 and `answer` belongs to the dialog that was replaced.
        DialogUtil::showCommonNormalDialog(u"Title"_s, u"Text again"_s);
        EXPECT_EQ(host->openCount(u"normalDialog"_s), 1);
        QWidget *card = host->content(u"normalDialog"_s);
        // The close icon is found by its type, the other two buttons by their text.
        if (c.press == u"close")
            card->findChild<QToolButton *>()->click();
        else
            buttonWithText(card, c.press)->click();
        flushDeletes();
        EXPECT_EQ(host->openCount(), 0);
        // The replaced call may still be waiting or may have ended without a value; both are
        // accepted, but a button pressed on the second dialog must not answer the first.
        EXPECT_FALSE(answer.isFinished() && answer.result().has_value()) << "the replaced caller gets nothing";
    }
    // The third argument renames the confirming button: "Go" answers true just as "OK" would.
    auto answer = nas_core::DialogUtil::showCommonNormalDialog(u"Core"_s, u"Text"_s, u"Go"_s);
    buttonWithText(host->content(u"normalDialog"_s), u"Go"_s)->click();
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), std::optional<bool>(true));
}

TEST_F(WidgetsTest, InputDialogNeedsAText)
{
    QStringList confirmed;
    // Confirming does not close the dialog by itself. The action receives the text while the
    // dialog is still open and has to dismiss it by tag.
    DialogUtil::showInputDialog(u"message"_s, [&](QString text) {
        confirmed.append(text);
        EXPECT_EQ(host->openCount(u"inputDialog"_s), 1) << "the action runs before the dialog closes";
        host->dismiss(u"inputDialog"_s); // the action closes it when it is done with the text
    }, u"title"_s);
    QWidget *dialog = host->content(u"inputDialog"_s);
    // With nothing typed the action is not called, the dialog stays and a message appears.
    buttonWithText(dialog, u"Complete"_s)->click();
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_EQ(host->openCount(u"inputDialog"_s), 1);
    EXPECT_TRUE(visibleTexts().contains(u"Please enter password"_s));

    QTest::keyClicks(dialog->findChild<QLineEdit *>(), u"secret1"_s);
    buttonWithText(dialog, u"Complete"_s)->click();
    EXPECT_EQ(confirmed, QStringList{u"secret1"_s});
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(WidgetsTest, LanguageSelectorSwitchesEveryTextAndStoresTheChoice)
{
    // The preferences are loaded first, because the chosen language is stored in them and read
    // back further down.
    QCoro::waitFor(SpUtil::getInstance());
    auto *select = new TranslationSelect(&window);
    select->show();
    auto *button = new MyButton(QString(), [] {}, MyButton::filled(), &window);
    // Opened before the switch, so that the check below covers a dialog already on the screen and
    // not one built in the new language.
    DialogUtil::showCommonNormalDialog(u"t"_s, u"c"_s);
    QWidget *dialog = host->content(u"normalDialog"_s);
    ASSERT_NE(buttonWithText(dialog, u"OK"_s), nullptr);

    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_TRUE(select->isOpen().value());
    QWidget *list = host->content(TranslationSelect::kTag);
    ASSERT_NE(list, nullptr);
    QPushButton *chinese = buttonWithText(list, u"简体中文"_s);
    ASSERT_NE(chinese, nullptr);
    ASSERT_NE(buttonWithText(list, u"English"_s), nullptr);
    chinese->click();

    EXPECT_FALSE(select->isOpen().value());
    EXPECT_EQ(host->openCount(TranslationSelect::kTag), 0);
    EXPECT_EQ(SpUtil::getString(u"language"_s), u"zh_CN"_s);
    EXPECT_EQ(buttonWithText(dialog, u"OK"_s), nullptr) << "the open dialog follows the switch";
    EXPECT_NE(buttonWithText(dialog, u"确定"_s), nullptr);
    Q_UNUSED(button);

    QTest::mouseClick(select, Qt::LeftButton);
    list = host->content(TranslationSelect::kTag);
    EXPECT_NE(buttonWithText(list, u"English"_s), nullptr) << "names stay in their own script";
    // The click is sent to the list's parent, at a point away from the list itself, and must close
    // the selector without a choice.
    QTest::mouseClick(list->parentWidget(), Qt::LeftButton, {}, QPoint(900, 600)); // outside
    EXPECT_FALSE(select->isOpen().value());
}

TEST_F(WidgetsTest, PhoneFieldStartsOnChinaInEitherLanguage)
{
    // The field is built after the language is set, so the default country is worked out anew for
    // each. The button's text is compared by its ending because more may stand before the dialling
    // code.
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(language.toStdString());
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        CommonIntlPhoneNumWidget field({}, {}, &window);
        EXPECT_TRUE(field.chooserButton()->text().endsWith(u"+86"_s)) << field.chooserButton()->text().toStdString();
        const PhoneNumber number = field.phoneNumber();
        EXPECT_EQ(number.countryISOCode, u"CN"_s);
        EXPECT_EQ(number.countryCode, u"+86"_s);
    }
}

// A device list of `sizes[page]` items per page; a negative size fails.
class NumberPages : public PageState<int>
{
public:
    QCoro::Task<std::optional<std::vector<int>>> loadData(int page) override
    {
        // Noted before the outcome is known, so failed and repeated requests are in the record
        // too.
        fetched.push_back(page);
        // A page past the end of `sizes` is empty, which is a successful answer, unlike the
        // failure of a negative size.
        const int size = page < int(sizes.size()) ? sizes[std::size_t(page)] : 0;
        if (size < 0)
            co_return std::nullopt;
        std::vector<int> items(std::size_t(size), 0);
        // Item values stay distinct across pages as long as a page holds no more than 1000 items:
        // page 2 starts at 2000.
        for (int i = 0; i < size; ++i)
            items[std::size_t(i)] = page * 1000 + i;
        co_return items;
    }
    std::vector<int> sizes;
    std::vector<int> fetched;
};

// A page whose title area is hidden (the photo page outside selection) keeps
// the shared entries at their own size at the right, as every other page does.
TEST_F(WidgetsTest, HeaderEntriesKeepTheirSizeAtTheRightWhenTheTitleIsHidden)
{
    // The entry is made by the header on request, so this pointer is how the case gets hold of it.
    // It turns null by itself when the button is deleted.
    QPointer<QPushButton> chip;
    Locator::instance().put(std::make_unique<HeaderServices>(HeaderServices{
        .nasModel = [] { return u"K7"_s; },
        .downloadEntry = [&chip] { return chip = new QPushButton(u"App download"_s); },
    }));
    for (const bool titleShown : {false, true}) {
        SCOPED_TRACE(titleShown);
        auto *title = new QLabel(u"Selected 3"_s);
        auto *trailing = new QToolButton;
        auto *header = new TopHeaderWidget({.title = title, .trailing = trailing}, &window);
        title->setVisible(titleShown);
        header->setGeometry(0, 0, 1000, 50);
        header->show();
        // Layouts place their children when a posted LayoutRequest arrives; sending those now
        // makes the sizes below final without running the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->width(), chip->sizeHint().width());
        EXPECT_EQ(header->modelText()->parentWidget()->width(), header->modelText()->parentWidget()->sizeHint().width());
        EXPECT_EQ(trailing->geometry().right(), header->contentsRect().right());
        if (titleShown) { // the title takes the free width
            // The gap between title and entry may be two spacings at most; a wider one would mean
            // that the title had left free width unused.
            EXPECT_LE(chip->geometry().left() - title->geometry().right(), 2 * header->layout()->spacing());
        }
        delete header;
    }
    // The registered function refers to the local `chip`, and the locator outlives this case.
    Locator::instance().remove<HeaderServices>();
}

// A right click opens the menu transparent and at 80 % of its size, over a
// barrier that assistive tools call "Dismiss"; it is whole 150 ms later. Once closed, its picture fades out where it was in 75 ms, letting
// clicks through to the page meanwhile.
TEST_F(WidgetsTest, ContextMenuFadesInAndOut)
{
    auto *layout = new QVBoxLayout(&window);
    const ContextMenuBuilder entries = [] { return QList<QWidget *>{new QPushButton(u"Open"_s)}; };
    layout->addWidget(new ContextMenuArea(new QLabel(u"item"_s), entries, 8, 160));
    // The layout must have placed the label before childAt() can find it.
    QCoreApplication::processEvents();
    const QPoint at(100, 100);
    QWidget *item = window.childAt(at);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::RightButton, {}, item->mapFrom(&window, at));

    QWidget *menu = host->content(u"contextMenu"_s);
    ASSERT_NE(menu, nullptr);
    // The menu opens near (100, 100), so this far corner shows what lies around it: the barrier
    // over the page.
    QWidget *barrier = window.childAt(1000, 650);
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->accessibleName(), u"Dismiss"_s);
    auto *reveal = qobject_cast<MenuRevealEffect *>(menu->graphicsEffect());
    ASSERT_NE(reveal, nullptr);
    QVariantAnimation *comingIn = reveal->animation();
    ASSERT_NE(comingIn, nullptr);
    EXPECT_EQ(comingIn->duration(), 150);
    // Worked out while the menu is open and kept as a plain point, so the pictures can still be
    // compared once the menu has gone.
    const QPoint inMenu = menu->mapTo(&window, QPoint(menu->width() / 2, 4));
    const QColor page = window.grab().toImage().pixelColor(1000, 650);
    const auto shown = [&] { return window.grab().toImage().pixelColor(inMenu); };
    // Setting the time by hand makes the first and last frames exact; Qt's animations do not
    // follow the virtual clock.
    comingIn->setCurrentTime(0);
    EXPECT_EQ(shown(), page) << "the menu starts transparent";
    comingIn->setCurrentTime(150);
    // At its full time the animation ends and the effect lets go of it, so `comingIn` must not be
    // used from here on.
    EXPECT_EQ(reveal->animation(), nullptr);
    const QColor whole = shown();
    EXPECT_NE(whole, page);

    host->dismiss(u"contextMenu"_s);
    auto *fading = window.findChild<QWidget *>(u"contextMenuFadingOut"_s);
    ASSERT_NE(fading, nullptr);
    // The dismissed menu can still be measured here because its deletion is deferred. This has to
    // stay ahead of flushDeletes(), after which `menu` may dangle.
    EXPECT_EQ(fading->geometry(), QRect(menu->mapTo(&window, QPoint(0, 0)), menu->size()));
    // childAt() passes over widgets that are transparent to the mouse, so finding the label means
    // a click would reach it too.
    EXPECT_EQ(window.childAt(inMenu), item) << "a click goes through the fading menu";
    flushDeletes();
    EXPECT_EQ(shown(), whole) << "the closed menu's picture is still there";
    auto *goingOut = fading->findChild<QVariantAnimation *>();
    ASSERT_NE(goingOut, nullptr);
    EXPECT_EQ(goingOut->duration(), 75);
    goingOut->setCurrentTime(75);
    // The picture's widget also goes by deferred deletion once its animation has ended.
    flushDeletes();
    EXPECT_EQ(window.findChild<QWidget *>(u"contextMenuFadingOut"_s), nullptr);
    EXPECT_EQ(shown(), page);
}

TEST(PageStateTest, ReloadFetchesEveryPageUpToTheRequestedOne)
{
    struct Case
    {
        // How many full pages are read first; `reload` is the page then asked for, and `sizes` is
        // what the source holds by that time.
        int loaded;
        int reload;
        std::vector<int> sizes;
        std::vector<int> fetched;
        bool noMore;
        int items;
    };
    // A page holds 100 items and a shorter one ends the paging. With three pages loaded, reload(1)
    // leaves 200 items, so page 2 is dropped. With two loaded, reload(7) stops at page 2 and
    // leaves 100 + 100 + 99 = 299. A page of -5 counts as 0. A failed page 2 leaves 200 items and
    // the end still open.
    const Case cases[] = {
        {0, 0, {37}, {0}, true, 37},
        {3, 3, {100, 100, 100, 5}, {0, 1, 2, 3}, true, 305},
        {3, 1, {100, 100, 100}, {0, 1}, false, 200},
        {2, 7, {100, 100, 99}, {0, 1, 2}, true, 299},
        {0, -5, {100}, {0}, false, 100},
        {2, 2, {100, 100, -1}, {0, 1, 2}, false, 200},
    };
    for (const Case &c : cases) {
        NumberPages state;
        state.sizes = std::vector<int>(std::size_t(c.loaded), 100);
        // Loaded one after another and all full, so no page marks the end before the reload under
        // test.
        for (int page = 0; page < c.loaded; ++page)
            QCoro::waitFor(state.reload(page));
        // Forgets the requests of the preparation, so that the comparison sees the reload alone.
        state.fetched.clear();
        state.sizes = c.sizes;
        QCoro::waitFor(state.reload(c.reload));
        EXPECT_EQ(state.fetched, c.fetched) << c.loaded << " then " << c.reload;
        EXPECT_EQ(state.noMore.value(), c.noMore) << c.loaded << " then " << c.reload;
        EXPECT_EQ(state.dataList.size(), c.items) << c.loaded << " then " << c.reload;
    }
}

TEST(PageStateTest, AFailedPageKeepsItsItemsAndStaysDirty)
{
    NumberPages state;
    state.sizes = {100, 40};
    QCoro::waitFor(state.reload(0));
    QCoro::waitFor(state.reload(1));
    state.sizes = {100, -1};
    QCoro::waitFor(state.reloadAll());
    // Page 1 fails on the second reading and keeps its old 40 items beside the 100 of page 0.
    // Although 40 is short of a full page, the end is open again, since the failed page may have
    // changed.
    EXPECT_EQ(state.dataList.size(), 140);
    EXPECT_TRUE(state.pages[1]->dirty);
    EXPECT_FALSE(state.noMore.value());

    // With no page loaded, reloading all of them asks for nothing.
    NumberPages empty;
    QCoro::waitFor(empty.reloadAll());
    EXPECT_TRUE(empty.fetched.empty());
    EXPECT_FALSE(empty.noMore.value());
}

// The next page is read alone, and with it a page that failed before; the
// short page ends the paging.
TEST(PageStateTest, TheNextPageIsFetchedAlone)
{
    NumberPages state;
    state.sizes = {100, -1, 100, 30};
    QCoro::waitFor(state.reload(0));
    QCoro::waitFor(state.loadNextPage());
    EXPECT_TRUE(state.pages[1]->dirty);
    state.sizes = {100, 100, 100, 30};
    QCoro::waitFor(state.loadNextPage());
    QCoro::waitFor(state.loadNextPage());
    // Page 1 fails at first, so the next call reads it again together with page 2, and the last
    // call reads page 3 alone. The items add up to 100 + 100 + 100 + 30 = 330.
    EXPECT_EQ(state.fetched, (std::vector<int>{0, 1, 1, 2, 3}));
    EXPECT_EQ(state.dataList.size(), 330);
    EXPECT_TRUE(state.noMore.value());
}

TEST(DialogCardTest, ACloseIconMadeWithoutAParentAnswersItsClick)
{
    int taps = 0;
    // Without a parent the icon belongs to the caller, and its click must reach the function all
    // the same.
    std::unique_ptr<QToolButton> close(newCloseIcon(nullptr, 16, [&taps] { ++taps; }));
    close->click();
    EXPECT_EQ(taps, 1);
}

TEST(LayoutTest, GroupedGridAndMenuPlacement)
{
    device_cards::SliverGridDelegateWithGrouped delegate;
    // One column stays centred: 809 - 2 * 214.5 leaves a tile of 380. From 810 on, two such tiles
    // and a gap of 50 fit exactly and the inset falls to 0.
    const auto one = delegate.getLayout(809);
    EXPECT_EQ(one.columnCount, 1);
    EXPECT_DOUBLE_EQ(one.leftInset, 214.5);
    const auto two = delegate.getLayout(810);
    EXPECT_EQ(two.columnCount, 2);
    EXPECT_DOUBLE_EQ(two.leftInset, 0);
    const auto narrow = delegate.getLayout(190);
    EXPECT_DOUBLE_EQ(narrow.tileWidth, 190);
    EXPECT_DOUBLE_EQ(narrow.tileHeight, 170);
    const auto three = delegate.getLayout(1240);
    // Seven tiles in three columns take three rows. Index 4 is the second tile of the second row,
    // so it starts one tile and one gap from the left: 380 + 50 = 430.
    EXPECT_DOUBLE_EQ(three.computeMaxScrollOffset(7), 1080);
    EXPECT_DOUBLE_EQ(three.computeMaxScrollOffset(0), 0);
    EXPECT_DOUBLE_EQ(three.getGeometryForChildIndex(4).crossAxisOffset, 430);

    // The menu opens at the pointer but is pushed back inside the window: 1080 - 200 = 880 from
    // the right, 720 - 216 = 504 from the bottom. One taller than the window starts at 0 and is
    // cut to 720.
    EXPECT_EQ(contextMenuGeometry({1030, 100}, {1080, 720}, 200, 216), QRect(880, 100, 200, 216));
    EXPECT_EQ(contextMenuGeometry({100, 700}, {1080, 720}, 200, 216), QRect(100, 504, 200, 216));
    EXPECT_EQ(contextMenuGeometry({100, 100}, {1080, 720}, 200, 2000), QRect(100, 0, 200, 720));
}

// A picture that would like 900 pixels of height and can do with 100.
class ShrinkingPicture : public QWidget
{
public:
    QSize sizeHint() const override { return {200, 900}; }
    QSize minimumSizeHint() const override { return {200, 100}; }
};

// The page scrolls only in the direction the window is smaller than its
// minimum; a page whose texts wrap gets the window's height, not the height
// it would like for them.
TEST(LayoutTest, MinSizeScrollsOnlyWhereTheWindowIsSmaller)
{
    struct Case
    {
        QSize window;
        bool sideways;
        bool down;
    };
    // The minimum is 1080 by 680. A width of 900 falls short sideways and a height of 600
    // downwards. The 720 leaves 40 pixels to spare, so the horizontal bar of the first case fits
    // without calling up the vertical one.
    for (const Case &c : {Case{{900, 720}, true, false}, Case{{1200, 720}, false, false},
                          Case{{1200, 600}, false, true}}) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *text = new QLabel(QString(u"A text that wraps. "_s).repeated(40));
        text->setWordWrap(true);
        column->addWidget(text);
        column->addWidget(new ShrinkingPicture, 1);
        MinSize area(page, 1080, 680);
        area.resize(c.window);
        area.show();
        QCoreApplication::processEvents();
        SCOPED_TRACE(c.window.width());
        EXPECT_EQ(area.horizontalScrollBar()->isVisible(), c.sideways);
        EXPECT_EQ(area.verticalScrollBar()->isVisible(), c.down);
        // Where the viewport is larger than the minimum the page fills it, and where it is smaller
        // the page keeps the minimum and scrolls.
        EXPECT_EQ(page->width(), std::max(1080, area.viewport()->width()));
        EXPECT_EQ(page->height(), std::max(680, area.viewport()->height()));
    }
}

TEST(LayoutTest, PercentOutsideTheRangeIsClamped)
{
    // The value is a fraction, 1.0 being a full ring, and the gauge works without a middle widget
    // or a footer.
    CircularPercentIndicator gauge(1.0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(gauge.percent(), 1.0);
    gauge.setPercent(1.01);
    EXPECT_DOUBLE_EQ(gauge.percent(), 1.0);
    gauge.setPercent(-0.2);
    EXPECT_DOUBLE_EQ(gauge.percent(), 0.0);
}

// The ring is a 60 square with the value in its middle; the label sits right under it.
TEST(LayoutTest, GaugeFooterSitsRightUnderTheRing)
{
    auto *value = new QLabel(QStringLiteral("12.5%"));
    auto *footer = new QLabel(QStringLiteral("Hard disk temperature"));
    CircularPercentIndicator gauge(0.125, value, footer);
    gauge.adjustSize();
    gauge.show();
    // The gauge puts the value inside the ring, so the ring is reached as the value's parent and
    // the value's position counts from the ring's corner.
    QWidget *ring = value->parentWidget();
    EXPECT_EQ(ring->size(), QSize(60, 60));
    EXPECT_EQ(ring->y(), 0);
    // QRect::bottom() is the last row inside, 59 for a height of 60, hence the 1: the footer
    // starts at 60 with no gap.
    EXPECT_EQ(footer->y(), ring->geometry().bottom() + 1);
    EXPECT_EQ(gauge.height(), 60 + footer->height());
    // Centring in whole pixels can be off by one when a width is odd.
    EXPECT_NEAR(footer->geometry().center().x(), ring->geometry().center().x(), 1);
    EXPECT_NEAR(value->geometry().center().y(), 30, 1);
}

TEST(ActionListTest, ListsAreFreshAndFollowTheOptions)
{
    // Each call builds its list anew: an earlier call, with other options, leaves nothing in the next.
    const auto types = [](const std::vector<FileAction> &list) {
        // Reduces a list to its types in order, so a comparison catches a wrong order as well as a
        // missing or extra entry.
        std::vector<FileActionType> result;
        for (const FileAction &action : list)
            result.push_back(action.type);
        return result;
    };
    using enum FileActionType;
    const std::vector<FileActionType> photo{zoomIn, zoomOut, rotate, download, delete_, more};
    const std::vector<FileActionType> photoWithOrigin{zoomIn, zoomOut, rotate, download, lookOrigin, delete_, more};
    // The second round would show anything the first had left behind, such as `lookOrigin` in the
    // list that was asked for without it.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(types(DataUtils::getRemotePhotoAction(true)), photoWithOrigin) << round;
        EXPECT_EQ(types(DataUtils::getRemotePhotoAction(false)), photo) << round;
        EXPECT_EQ(types(DataUtils::getDetailsAction(true, true)),
                  (std::vector<FileActionType>{move, copy, FileActionType::rename, shortcut, detail}))
            << round;
        EXPECT_EQ(types(DataUtils::getDetailsAction(false, false)), (std::vector<FileActionType>{copy, detail})) << round;
    }
    // Compares addresses: asking twice for one type gives the same shared object and not a copy,
    // unlike the lists above.
    EXPECT_EQ(&UserActions::getFileAction(FileActionType::upload), &UserActions::getFileAction(FileActionType::upload));
    EXPECT_EQ(UserActions::getFileAction(FileActionType::download).icon,
              UserActions::getFileAction(FileActionType::downloaded).icon);
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(FileActionType::unShortcut)), u"取消快捷方式"_s);
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(FileActionType::downloaded)), u""_s);
    EXPECT_FALSE(DataUtils::getDiskStatusOptions().contains(1));
}

} // namespace
