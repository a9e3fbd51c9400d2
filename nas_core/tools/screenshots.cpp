// Renders the kit's dialogs, toasts, the language selector and the states of
// the refreshable list in both languages and at both window sizes into PNG
// files, for looking at the result.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/dialog/delete_confirm_dialogs.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/language/translation_select.h"
#include "nas_core/refresh/load_footer.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/data_utils.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/widget/circular_percent_indicator.h"
#include "nas_core/widget/common_file_action_widget.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_core/widget/refresh_button_widget.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using nas_file_manager::i18n::t;

// A window with a page under the overlay: the header and a little content.
class Stage
{
public:
    Stage()
    {
        window.resize(shotSizes().front());
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 16, 24, 16);
        auto *title = new QLabel(t().menu().file());
        QFont font = title->font();
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        header = new TopHeaderWidget({.title = title, .extra = new RefreshButtonWidget([] {})});
        column->addWidget(header);
        // Scenes fill this layout after the constructor has run; what they add lands between the
        // header and the stretch, which takes the spare height.
        content = new QVBoxLayout;
        column->addLayout(content);
        column->addStretch(1);
        window.show();
        host = new DialogHost(&window);
    }

    QWidget window;
    TopHeaderWidget *header;
    QVBoxLayout *content;
    DialogHost *host;
};

// Three columns: input fields and buttons, then icons over the percent ring, then the action
// widget across all four rows. The callbacks are stubs, since the page is only drawn and grabbed.
void kitPage(Stage &stage)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(16);
    auto *password = new MyTextField({.hintText = t().mine().enterPassword(), .isPassword = true});
    password->setText(QStringLiteral("secret12"));
    grid->addWidget(password, 0, 0);
    // The code request answers true at once and sends nothing.
    auto *code = new MyTextField({.maxLength = 6, .keyboardType = KeyboardType::number,
                                  .hintText = t().login().pleaseEnterVerificationCode(),
                                  .getVCode = []() -> QCoro::Task<bool> { co_return true; }});
    grid->addWidget(code, 1, 0);
    grid->addWidget(new CommonIntlPhoneNumWidget({}, {}), 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new MyButton(t().common().ok(), [] {}, MyButton::filled()));
    buttons->addWidget(new MyButton(t().common().cancel(), [] {}, MyButton::outlined(QColor(AppTheme::kPrimary))));
    buttons->addWidget(new MyButton(t().common().cancel(), {}, MyButton::filled()));
    grid->addLayout(buttons, 3, 0);

    auto *icons = new QGridLayout;
    const QStringList names{u"a.pdf"_s, u"a.docx"_s, u"a.xlsx"_s, u"a.pptx"_s, u"a.zip"_s, u"a.png"_s,
                            u"a.mp3"_s, u"a.mkv"_s, u"a.flac"_s, u"a.txt"_s, u"a.gif"_s, u"Makefile"_s};
    // Six icons to a row: a.mkv, index 7, lands in row 1, column 1. The twelve names fill rows 0
    // and 1, which leaves row 2 for the icons below; more names would run into them.
    for (int i = 0; i < names.size(); ++i)
        icons->addWidget(Images::loadImage(FileTypeUtils::getFileType(names[i]), 40), i / 6, i % 6);
    icons->addWidget(Images::file_normal(40, 40), 2, 0);
    icons->addWidget(Images::loadImage(QStringLiteral("file/icon_file_usb"), 40), 2, 1);
    icons->addWidget(Images::loadImage(QStringLiteral("file/icon_share_file"), 40), 2, 2);
    grid->addLayout(icons, 0, 1, 3, 1);
    // This text and the 0.62 below are separate values and have to be changed together.
    auto *percent = new QLabel(QStringLiteral("62%"));
    grid->addWidget(new CircularPercentIndicator(0.62, percent, new QLabel(QStringLiteral("CPU"))), 3, 1);
    grid->addWidget(new CommonFileActionWidget(DataUtils::getWxRobotAction(), [](const FileAction &) {}, 130), 0, 2,
                    4, 1);
    stage.content->addLayout(grid);
}

// Puts a list or its refresh controller in one state.
using Pose = std::function<void(RefreshList &, RefreshController &)>;

// A list of files in the state that `pose` gives it.
void refreshList(Stage &stage, const Pose &pose)
{
    auto *controller = new RefreshController(&stage.window);
    QStringList rows;
    // The number is padded with zeros to four digits: 7 gives IMG_20230007.jpg.
    for (int i = 1; i <= 40; ++i)
        rows.append(u"IMG_2023%1.jpg"_s.arg(i, 4, 10, QLatin1Char('0')));
    auto *view = new QListView;
    view->setModel(new QStringListModel(rows, view));
    auto *list = new RefreshList(view, *controller);
    // The stretch under the content takes the spare height, so without a minimum the list would
    // stay at its smaller natural height.
    list->setMinimumHeight(520);
    stage.content->addWidget(list);
    // Posed last, when the list is built and in the window, so that the change of state reaches
    // it.
    pose(*list, *controller);
}

// The window active, as the user's, and Tab pressed `presses` times in the
// dialog on top: where the keyboard's focus shows.
void pressTabs(Stage &stage, int presses)
{
    stage.window.show();
    // focusWidget() is null while no window of the application is active, so the window is
    // activated and the event loop runs for 50 ms before the first press.
    QApplication::setActiveWindow(&stage.window);
    settle(50);
    for (int i = 0; i < presses; ++i) {
        // Looked up again for each press, because a Tab moves the focus; without a focus the press
        // is skipped.
        if (QWidget *focus = QApplication::focusWidget()) {
            // Sent straight to the widget, so it needs no keyboard. sendEvent returns after the
            // delivery, which lets the event live on the stack.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(focus, &tab);
        }
    }
}

void render(ShotProgram &shots)
{
    // Each shot gets a stage of its own, destroyed after the files are written, so an open dialog,
    // a toast or a list's state does not carry over to the next.
    const auto shoot = [&](const QString &name, const std::function<void(Stage &)> &scene) {
        Stage stage;
        scene(stage);
        shots.shoot(stage.window, name);
    };
    shoot(QStringLiteral("kit"), kitPage);
    shoot(QStringLiteral("normal_dialog"), [](Stage &) {
        DialogUtil::showCommonNormalDialog(t().mine().databaseReadWriteFailed(), t().mine().diskSpaceIsLow());
    });
    shoot(QStringLiteral("common_dialog"), [](Stage &) {
        DialogUtil::commonNormalDialog(t().mine().logOut(), t().mine().afterLoggingOut(), [] {});
    });
    shoot(QStringLiteral("input_dialog"), [](Stage &stage) {
        // The dialog has to be open before its content is looked up in the host by name.
        DialogUtil::showInputDialog(t().mine().enterPassword(), [](QString) {}, t().common().warning());
        // What an empty entry is told.
        qobject_cast<InputDialog *>(stage.host->content(QStringLiteral("inputDialog")))
            ->showError(t().mine().enterPassword());
    });
    shoot(QStringLiteral("loading_and_toast"), [](Stage &stage) {
        stage.host->showLoading();
        // showToast takes no window and goes to DialogHost::instance(), which has to be the
        // stage's host. The default toast starts fading at 1300 ms and the two shots settle for
        // 400 ms each, so both normally catch it in full.
        showToast(t().common().diskIsFullReplaceDisk());
    });
    shoot(QStringLiteral("custom_loading"), [](Stage &) { DialogUtil::showCustomLoadingDialog(t().task().loading()); });
    shoot(QStringLiteral("duplication_confirm"), [](Stage &) {
        DialogUtil::showDuplicationConfirmDialog(3, QStringLiteral("/Download/Photos"), 2);
    });
    shoot(QStringLiteral("delete_confirm"), [](Stage &) { showCommonDialog([](bool) {}); });
    shoot(QStringLiteral("delete_confirm_tab_to_cancel"), [](Stage &stage) {
        showCommonDialog([](bool) {});
        // The count depends on the dialog's tab order: a new focusable widget in it can change
        // which one the shot shows focused.
        pressTabs(stage, 2);
    });
    shoot(QStringLiteral("input_dialog_tab_to_confirm"), [](Stage &stage) {
        DialogUtil::showInputDialog(t().mine().enterPassword(), [](QString) {}, t().common().warning());
        pressTabs(stage, 2);
    });
    shoot(QStringLiteral("captcha_dialog"), [](Stage &) {
        DialogUtil::showCaptchaCodeDialog(QStringLiteral("13800138000"), [](QString) {}, QStringLiteral("SN0001"),
                                          t().login().pleaseEnterVerificationCode(),
                                          [](QString, QString) -> QCoro::Task<bool> { co_return true; });
    });
    shoot(QStringLiteral("file_operation"), [](Stage &) { DialogUtil::showFileOptDialog(t().task().copying(), {}); });
    // The states are set directly on the controller or the footer, with no scrolling. Nothing here
    // finishes refresh() or load(), so their shots show them under way.
    const std::pair<QString, Pose> refreshPoses[] = {
        {u"refresh_header"_s, [](RefreshList &, RefreshController &c) { c.refresh(); }},
        {u"load_footer_pulling"_s, [](RefreshList &list, RefreshController &) { list.footer()->setPull(0.5); }},
        {u"load_footer_loading"_s, [](RefreshList &, RefreshController &c) { c.load(); }},
        {u"load_footer_done"_s, [](RefreshList &, RefreshController &c) { c.finishLoad(true, false); }},
        {u"load_footer_no_more"_s, [](RefreshList &, RefreshController &c) { c.finishLoad(true, true); }},
        {u"load_footer_failed"_s, [](RefreshList &, RefreshController &c) { c.finishLoad(false); }},
    };
    // shoot runs the scene before it returns, so the reference to pose stays valid.
    for (const auto &[name, pose] : refreshPoses)
        shoot(name, [&pose](Stage &stage) { refreshList(stage, pose); });
    shoot(QStringLiteral("language_selector"), [](Stage &stage) {
        // The stage adds no selector itself: the one inside the header is searched for.
        auto *select = stage.header->findChild<TranslationSelect *>();
        TranslationSelect::showDialog(select, {});
    });
}

} // namespace

// shots comes first because it holds the QApplication that widgets need. Stages are made inside
// render, after the language switch, so their texts come out in that language. The exit code is 1
// when a file was not written.
int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv, ShotProgram::Cards::systemMode);
    shots.forEachLanguage([&](const QString &) { render(shots); });
    return shots.finish();
}
