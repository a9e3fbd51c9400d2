// The keyboard and the way back: the back action of the dialog host, the
// first field's focus, Return in forms, the focus ring of the text field, a
// refused entry in the input dialog, and the page of what is not built yet.
#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_i18n/locale_runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

class KeyboardTest : public ::testing::Test
{
protected:
    KeyboardTest()
    {
        setLanguage(u"en"_s);
        window.resize(1080, 720);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ~KeyboardTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget window;
    DialogHost *host = new DialogHost(&window);
};

// The three ways back, each as the user gives it.
enum class Back { escape, altLeft, mouseButton };

void goBack(QWidget &window, Back way)
{
    switch (way) {
    case Back::escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case Back::altLeft:
        QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        break;
    case Back::mouseButton:
        QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(40, 40));
        break;
    }
}

TEST_F(KeyboardTest, EveryWayBackClosesTheNewestDialogElseGoesBackAPage)
{
    int pagesBack = 0;
    host->setPageBack([&pagesBack] { ++pagesBack; });
    for (const Back way : {Back::escape, Back::altLeft, Back::mouseButton}) {
        SCOPED_TRACE(int(way));
        pagesBack = 0;
        goBack(window, way);
        EXPECT_EQ(pagesBack, 1);

        auto shown = host->show(new QLabel(u"dialog"_s), {.tag = u"d"_s});
        goBack(window, way);
        EXPECT_TRUE(shown.isFinished());
        EXPECT_EQ(pagesBack, 1) << "the dialog took the back action";

        host->show(new QLabel(u"held"_s), {.tag = u"held"_s, .backDismiss = false});
        goBack(window, way);
        EXPECT_EQ(host->openCount(u"held"_s), 1);
        EXPECT_EQ(pagesBack, 1) << "a dialog that ignores the back action holds it";
        host->dismiss(u"held"_s);

        host->showLoading();
        goBack(window, way);
        EXPECT_EQ(pagesBack, 1) << "the loading indicator holds it";
        host->dismiss();
    }
}

TEST_F(KeyboardTest, DialogsOpenWithTheFocusOnTheirFirstTextField)
{
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    auto *close = new QPushButton(u"close"_s, card);
    column->addWidget(close);
    auto *hidden = new QLineEdit(card);
    hidden->hide();
    column->addWidget(hidden);
    auto *field = new MyTextField({}, card);
    column->addWidget(field);
    host->show(card);
    EXPECT_TRUE(field->input()->hasFocus());

    // Without a text field, the first widget that takes the focus.
    auto *buttons = new QWidget;
    auto *row = new QVBoxLayout(buttons);
    auto *first = new QPushButton(u"first"_s, buttons);
    row->addWidget(first);
    row->addWidget(new QPushButton(u"second"_s, buttons));
    host->show(buttons);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(KeyboardTest, ReturnPressesTheSubmitButtonOrTheFocusedOne)
{
    auto *form = new QWidget(&window);
    auto *column = new QVBoxLayout(form);
    auto *field = new MyTextField({}, form);
    column->addWidget(field);
    QStringList pressed;
    auto *cancel = new MyButton(u"Cancel"_s, [&pressed] { pressed.append(u"cancel"_s); }, MyButton::filled(), form);
    auto *submit = new MyButton(u"OK"_s, [&pressed] { pressed.append(u"submit"_s); }, MyButton::filled(), form);
    column->addWidget(cancel);
    column->addWidget(submit);
    submitOnReturn(form, submit);
    form->show();

    field->input()->setFocus();
    QTest::keyClick(field->input(), Qt::Key_Return);
    QTest::keyClick(field->input(), Qt::Key_Enter, Qt::KeypadModifier);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(pressed, (QStringList{u"submit"_s, u"submit"_s, u"cancel"_s}));

    // A submit button that cannot be pressed is not.
    submit->setEnabled(false);
    field->input()->setFocus();
    QTest::keyClick(field->input(), Qt::Key_Return);
    EXPECT_EQ(pressed.size(), 3);
}

// A confirmation of the kit, opened; tells whether it was confirmed.
struct Confirmation
{
    const char *name;
    std::function<std::function<bool()>()> open;
};

class ReturnConfirmsTest : public KeyboardTest, public ::testing::WithParamInterface<Confirmation>
{
};

// A key as the window delivers it: to the widget with the focus.
void press(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
}

std::function<bool()> answeredTrue(QFuture<std::optional<bool>> answer)
{
    return [answer] { return answer.isFinished() && answer.result() == std::optional<bool>(true); };
}

std::function<bool()> confirmedBy(const std::function<void(std::function<void()>)> &show)
{
    auto confirmed = std::make_shared<bool>(false);
    show([confirmed] { *confirmed = true; });
    return [confirmed] { return *confirmed; };
}

Observable<bool> &keepOnDevice()
{
    static Observable<bool> flag(true);
    return flag;
}

TEST_P(ReturnConfirmsTest, ReturnConfirmsWhereTheDialogOpens)
{
    const std::function<bool()> confirmed = GetParam().open();
    ASSERT_EQ(host->openCount(), 1);
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(confirmed());
    EXPECT_EQ(host->openCount(), 0);
}

// Tab and Shift+Tab go round the dialog's own widgets, never to the page's
// menu under it; Return then answers the dialog, not the menu.
TEST_P(ReturnConfirmsTest, TabKeepsTheFocusInTheDialog)
{
    int menuOpened = 0;
    auto *menu = new MyButton(u"History"_s, [&menuOpened] { ++menuOpened; }, MyButton::filled(), &window);
    menu->show();
    GetParam().open();
    ASSERT_EQ(host->openCount(), 1);
    // The dialog's layer: the focused widget's ancestor that lies on the window.
    QWidget *layer = QApplication::focusWidget();
    ASSERT_NE(layer, nullptr);
    while (layer->parentWidget() != &window)
        layer = layer->parentWidget();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int step = 0; step < 6; ++step) {
            press(key);
            ASSERT_TRUE(layer->isAncestorOf(QApplication::focusWidget())) << "key " << key << " step " << step;
        }
    }
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(menuOpened, 0);
    EXPECT_EQ(host->openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    KitConfirmations, ReturnConfirmsTest,
    ::testing::Values(
        Confirmation{"delete", [] { return answeredTrue(DialogUtil::showCommonNormalDialog(u"Delete"_s, u"Sure?"_s)); }},
        Confirmation{"notice",
                     [] { return answeredTrue(nas_core::DialogUtil::showCommonNormalDialog(u"Note"_s, u"Done"_s)); }},
        Confirmation{"common",
                     [] {
                         return confirmedBy([](auto onConfirm) {
                             DialogUtil::commonNormalDialog(u"Title"_s, u"Sure?"_s, std::move(onConfirm));
                         });
                     }},
        Confirmation{"route",
                     [] {
                         return confirmedBy(
                             [](auto onConfirm) { DialogUtil::showDialog(u"Title"_s, u"Sure?"_s, std::move(onConfirm)); });
                     }},
        Confirmation{"streamDownload",
                     [] { return confirmedBy([](auto onConfirm) { showCommonDialog([onConfirm](bool) { onConfirm(); }); }); }},
        Confirmation{"deviceDownload",
                     [] {
                         return confirmedBy([](auto onConfirm) {
                             showDeleteAria2TaskDialog<int>([onConfirm](QString, int, bool) { onConfirm(); }, u"task"_s,
                                                            1, keepOnDevice());
                         });
                     }}),
    [](const ::testing::TestParamInfo<Confirmation> &info) { return std::string(info.param.name); });

// Space ticks the delete dialog's box; Return then still deletes, with the box
// as ticked. Cancel, when focused, takes Return for itself.
TEST_F(KeyboardTest, ReturnDeletesWithTheBoxFocusedAndCancelsOnCancel)
{
    deleteNas().set(false);
    std::optional<bool> deletedOnDevice;
    showCommonDialog([&deletedOnDevice](bool onDevice) { deletedOnDevice = onDevice; });
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    ASSERT_TRUE(QApplication::focusWidget()->property("checkable").toBool());
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(deletedOnDevice, std::optional<bool>(true));
    EXPECT_EQ(host->openCount(), 0);

    deletedOnDevice.reset();
    showCommonDialog([&deletedOnDevice](bool onDevice) { deletedOnDevice = onDevice; });
    press(Qt::Key_Backtab);
    press(Qt::Key_Return);
    EXPECT_FALSE(deletedOnDevice.has_value());
    EXPECT_EQ(host->openCount(), 0);
    deleteNas().set(false);
}

// A dialog whose texts scroll: Tab goes from the scroll area to the box inside
// it and on to the buttons, each once a round, and Shift+Tab goes back the same way.
TEST_F(KeyboardTest, TabGoesRoundADialogThroughTheBoxInItsScrollArea)
{
    auto *dialog = new QWidget;
    auto *column = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    auto *body = new QWidget;
    auto *box = new QCheckBox(u"I agree"_s, body);
    (new QVBoxLayout(body))->addWidget(box);
    scroll->setWidget(body);
    column->addWidget(scroll);
    auto *cancel = new MyButton(u"Cancel"_s, [] {}, MyButton::outlined(Qt::gray), dialog);
    auto *open = new MyButton(u"Open"_s, [] {}, MyButton::filled(), dialog);
    column->addWidget(cancel);
    column->addWidget(open);
    host->show(dialog, {.tag = u"scrolling"_s});
    scroll->setFocus();

    const QList<QWidget *> round{box, cancel, open, scroll};
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(int(key));
        scroll->setFocus();
        const qsizetype n = round.size();
        for (qsizetype step = 0; step < 2 * n; ++step) {
            press(key);
            // Forward from the scroll area starts at the box; backward at the button before it.
            const qsizetype at = key == Qt::Key_Tab ? step % n : ((n - 2 - step) % n + n) % n;
            EXPECT_EQ(QApplication::focusWidget(), round[at]) << "step " << step;
        }
    }
}

TEST_F(KeyboardTest, TextFieldFrameTurnsToTheAccentWhileFocused)
{
    auto *field = new MyTextField({}, &window);
    auto *other = new QLineEdit(&window);
    field->show();
    other->show();
    const QColor accent(0xFF4887F8);
    EXPECT_NE(field->frameColor(), accent);
    field->input()->setFocus();
    EXPECT_EQ(field->frameColor(), accent);
    other->setFocus();
    EXPECT_NE(field->frameColor(), accent);
}

TEST_F(KeyboardTest, InputDialogKeepsARefusedEntryWithItsReason)
{
    QStringList tried;
    DialogUtil::showInputDialog(u"message"_s, [&tried](QString text) {
        tried.append(text);
        auto *dialog = qobject_cast<InputDialog *>(DialogHost::instance()->content(u"inputDialog"_s));
        if (text == u"right"_s)
            DialogHost::instance()->dismiss(u"inputDialog"_s);
        else
            dialog->showError(u"Invalid password"_s);
    }, u"title"_s);
    auto *dialog = qobject_cast<InputDialog *>(host->content(u"inputDialog"_s));
    ASSERT_NE(dialog, nullptr);
    QLineEdit *input = dialog->field()->input();
    EXPECT_TRUE(input->hasFocus());

    // Return with nothing typed asks for the password in the dialog.
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(tried.isEmpty());
    EXPECT_TRUE(dialog->error()->isVisible());
    EXPECT_EQ(dialog->error()->text(), u"Please enter password"_s);
    QCoreApplication::processEvents();
    EXPECT_GE(dialog->height(), dialog->sizeHint().height()) << "the card grows to hold the line";

    QTest::keyClicks(input, u"wrong"_s);
    EXPECT_FALSE(dialog->error()->isVisible()) << "typing clears the reason";
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tried, QStringList{u"wrong"_s});
    EXPECT_EQ(host->openCount(u"inputDialog"_s), 1);
    EXPECT_EQ(dialog->error()->text(), u"Invalid password"_s);
    EXPECT_TRUE(dialog->error()->isVisible());
    EXPECT_EQ(input->selectedText(), u"wrong"_s) << "the next typing replaces the refused entry";

    QTest::keyClicks(input, u"right"_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tried, (QStringList{u"wrong"_s, u"right"_s}));
    EXPECT_EQ(host->openCount(u"inputDialog"_s), 0);
}

// The band round `widget`, outside it, as its parent shows it.
constexpr int kBand = 6;

QImage bandRound(const QWidget *widget)
{
    return widget->parentWidget()
        ->grab(widget->geometry().adjusted(-kBand, -kBand, kBand, kBand))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels of the band that are of the accent colour in `after` and were not in `before`.
int turnedToAccent(const QImage &before, const QImage &after)
{
    const QColor accent(AppTheme::kPrimary);
    const auto isAccent = [&accent](QRgb pixel) {
        return std::abs(qRed(pixel) - accent.red()) < 40 && std::abs(qGreen(pixel) - accent.green()) < 40
            && std::abs(qBlue(pixel) - accent.blue()) < 40;
    };
    int count = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const bool inside = x >= kBand && x < after.width() - kBand && y >= kBand && y < after.height() - kBand;
            if (!inside && isAccent(after.pixel(x, y)) && !isAccent(before.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// At least a line of accent pixels all round `widget`.
int ringSize(const QWidget *widget)
{
    return 2 * (widget->width() + widget->height());
}

// The open dialog's content: the focused widget's ancestor on its layer.
QWidget *openDialog(const QWidget &window)
{
    QWidget *content = QApplication::focusWidget();
    while (content && content->parentWidget() && content->parentWidget()->parentWidget() != &window)
        content = content->parentWidget();
    return content;
}

// The widget the ring goes round for the focused one: a text field for its input.
QWidget *markedFocus()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *up = focus; up; up = up->parentWidget()) {
        if (auto *field = qobject_cast<MyTextField *>(up))
            return field;
    }
    return focus;
}

// Each widget Tab reaches in the password sign-in dialog and in the delete
// confirmation is ringed in the accent colour outside its edge, and only
// while it has the focus; Return presses the ringed button.
TEST_F(KeyboardTest, TheWidgetTabReachesIsRingedAndReturnPressesTheRingedButton)
{
    struct Case
    {
        const char *name;
        // Opens the dialog; tells whether it was confirmed.
        std::function<std::function<bool()>()> open;
        int button; // of the dialog's buttons in their order: Cancel, then the confirming one
    };
    const auto signIn = [] {
        auto confirmed = std::make_shared<bool>(false);
        DialogUtil::showInputDialog(u"Password of the device"_s, [confirmed](const QString &) { *confirmed = true; },
                                    u"Sign in"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"secret"_s);
        return std::function<bool()>([confirmed] { return *confirmed; });
    };
    const auto deletion = [] {
        return confirmedBy([](auto onConfirm) { showCommonDialog([onConfirm](bool) { onConfirm(); }); });
    };
    for (const Case &entry : {Case{"sign-in Cancel", signIn, 0}, Case{"sign-in OK", signIn, 1},
                              Case{"delete Cancel", deletion, 0}, Case{"delete OK", deletion, 1}}) {
        SCOPED_TRACE(entry.name);
        const std::function<bool()> confirmed = entry.open();
        QWidget *dialog = openDialog(window);
        ASSERT_NE(dialog, nullptr);
        const QList<MyButton *> buttons = dialog->findChildren<MyButton *>();
        ASSERT_EQ(buttons.size(), 2);

        // A round of Tab: the bands round each widget of the round, at each step.
        constexpr int kRound = 3;
        QList<QWidget *> round;
        for (int step = 0; step < kRound; ++step) {
            press(Qt::Key_Tab);
            round.append(markedFocus());
        }
        ASSERT_EQ(QSet<QWidget *>(round.begin(), round.end()).size(), kRound);
        ASSERT_TRUE(round.contains(buttons[0]) && round.contains(buttons[1]));
        QList<QList<QImage>> bands(kRound);
        for (int step = 0; step < kRound; ++step) {
            press(Qt::Key_Tab);
            for (QWidget *widget : round)
                bands[step].append(bandRound(widget));
        }
        // At step `at` the focus is on round[at].
        for (int at = 0; at < kRound; ++at) {
            const int later = (at + 1) % kRound;
            SCOPED_TRACE(round[at]->metaObject()->className());
            EXPECT_GE(turnedToAccent(bands[later][at], bands[at][at]), ringSize(round[at]))
                << "no ring round the focused widget";
            EXPECT_EQ(turnedToAccent(bands[at][at], bands[later][at]), 0) << "the ring stays behind";
        }

        MyButton *target = buttons[entry.button];
        for (int step = 0; step < kRound && QApplication::focusWidget() != target; ++step)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target);
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(confirmed(), entry.button == 1);
        if (entry.button == 0) {
            EXPECT_EQ(host->openCount(), 0);
        }
        while (host->openCount() > 0)
            host->dismiss();
    }
}

// A button pressed with the mouse takes the focus without a ring, which would
// look like a choice, and the ring leaves the button Tab had reached; the next
// Tab rings again.
TEST_F(KeyboardTest, AButtonPressedWithTheMouseIsNotRinged)
{
    showCommonDialog([](bool) {});
    QWidget *dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    const QList<MyButton *> buttons = dialog->findChildren<MyButton *>();
    ASSERT_EQ(buttons.size(), 2);
    MyButton *cancel = buttons[0];
    MyButton *ok = buttons[1];
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), cancel);
    const QImage cancelRinged = bandRound(cancel);
    const QImage okPlain = bandRound(ok);

    QTest::mousePress(ok, Qt::LeftButton, {}, ok->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), ok);
    EXPECT_EQ(turnedToAccent(okPlain, bandRound(ok)), 0) << "the pressed button is ringed";
    EXPECT_GE(turnedToAccent(bandRound(cancel), cancelRinged), ringSize(cancel)) << "the ring stays where it was";
    // Let go off the button: nothing is pressed.
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(-kBand * 3, -kBand * 3));
    ASSERT_EQ(host->openCount(), 1);

    const QImage cancelPlain = bandRound(cancel);
    press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_GE(turnedToAccent(cancelPlain, bandRound(cancel)), ringSize(cancel));
    host->dismiss();
}

TEST_F(KeyboardTest, FramedAndUnknownPagesGoBackWhenPushed)
{
    Locator locator;
    RouteTable table;
    table.add(std::vector<RouteEntry>{
        {u"/home"_s, [](const RouteSettings &) { return newFramedPage(new QWidget, {.title = [] { return u"Files"_s; }}); }},
        {u"/movie"_s,
         [](const RouteSettings &) { return newFramedPage(new QWidget, {.title = [] { return u"Movie"_s; }, .pushed = true}); }},
    });
    auto *navigator = new Navigator(table, locator, &window);
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(navigator);
    navigator->openInitial(u"/home"_s);
    EXPECT_EQ(navigator->currentWidget()->findChild<BackArrowButton *>(), nullptr) << "a section has no way back";

    navigator->push(u"/movie"_s);
    QWidget *page = navigator->currentWidget();
    EXPECT_EQ(page->findChild<QLabel *>(u"pageTitle"_s)->text(), u"Movie"_s);

    auto *back = page->findChild<BackArrowButton *>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), u"Back"_s);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});

    // So is a name that is not in the table, once pushed.
    navigator->push(u"/nowhere"_s);
    back = navigator->currentWidget()->findChild<BackArrowButton *>();
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->names(), QStringList{u"/home"_s});
    navigator->clearAndPush(u"/nowhere"_s);
    EXPECT_EQ(navigator->currentWidget()->findChild<BackArrowButton *>(), nullptr);
    delete navigator;
}

} // namespace
