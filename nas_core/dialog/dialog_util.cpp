/*
 * Builds the cards of the program's standard dialogs (notices, confirmations, a loading box,
 * password input and folder choice) and hands them to the application window's DialogHost. Each
 * show function looks up the host, builds a card with its handlers and opens it under a tag. The
 * handlers keep no pointer to the dialog's host entry; they close it through dismissDialog with
 * that same tag, and the value given there travels back through the host's future. The functions
 * that return a future turn that value into a bool or a path, where nullopt means closed without
 * an answer. The replaceable file views are the one state kept between calls, apart from a tag
 * counter.
 */
#include "nas_core/dialog/dialog_util.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/i18n/strings.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tag given to show() and the one in a card's handlers must be the same, or the buttons would
// not close their dialog.
const QString kNormalDialog = QStringLiteral("normalDialog");
const QString kCommonDialog = QStringLiteral("commonDialog");
const QString kCustomLoading = QStringLiteral("customLoading");
const QString kInputDialog = QStringLiteral("inputDialog");
const QString kFileTree = QStringLiteral("fileTreeDialog");

// Null when no application window has a host. The error is logged here, so a caller only has to
// return.
DialogHost *host()
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        Log::e(QStringLiteral("no dialog host: the dialog is not shown"));
    return host;
}

// A future that is already finished and holds nullopt, for callers that cannot show a dialog. The
// result has to be added between start() and finish(); a promise destroyed unfinished would cancel
// the future instead. The future keeps the shared state alive after the local promise is gone.
template<class T>
QFuture<std::optional<T>> nothing()
{
    QPromise<std::optional<T>> promise;
    promise.start();
    promise.addResult(std::nullopt);
    promise.finish();
    return promise.future();
}

QToolButton *closeIcon(QWidget *parent, std::function<void()> onTap)
{
    QToolButton *button = newCloseIcon(parent, 16, std::move(onTap));
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:4px;}"));
    bindTexts(button, [button] { button->setToolTip(nas_file_manager::i18n::t().common().cancel()); });
    return button;
}

// The notice card of both DialogUtil classes; `defaults` gives the labels
// when the caller passes none.
QWidget *normalDialogCard(const QString &title, const QString &content, std::optional<QString> cancel,
                          std::optional<QString> commit, std::function<std::pair<QString, QString>()> defaults)
{
    auto *card = new DialogCard(420);
    auto *header = new QHBoxLayout;
    auto *titleLabel = plainLabel(title, card);
    titleLabel->setWordWrap(true);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    header->addWidget(titleLabel, 1);
    // Closes without a result, so the caller gets nullopt here, but false from the cancel button.
    header->addWidget(closeIcon(card, [] { dismissDialog(kNormalDialog); }), 0, Qt::AlignTop);
    card->column()->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(new LoadAssetImage(QStringLiteral("dialog/icon_common_dialog_tip"), 20, 20, ImageFormat::png, {},
                                       card),
                    0, Qt::AlignTop);
    auto *text = plainLabel(content, card);
    text->setWordWrap(true);
    body->addWidget(text, 1);
    card->column()->addLayout(body);

    auto greyOutline = MyButton::outlined(QColor(0xFFDCDFE6), 14);
    greyOutline.textColor = QColor(0xFF606266);
    greyOutline.height = 36;
    auto *cancelButton = new MyButton(QString(), [] { dismissDialog(kNormalDialog, false); },
                                      greyOutline, card);
    auto filled = MyButton::filled(14);
    filled.height = 36;
    auto *commitButton = new MyButton(QString(), [] { dismissDialog(kNormalDialog, true); },
                                      filled, card);
    // The card has no text field, so the host gives this button the focus and Return commits.
    commitButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(commitButton);
    card->column()->addLayout(buttons);
    // Both buttons are built without text and get it only here. The defaults are read inside the
    // lambda, so each run takes the strings current at that time, while a label from the caller
    // stays. With no cancel and a commit of "Delete", the buttons read the default cancel text and
    // "Delete".
    bindTexts(card, [=] {
        const auto [cancelDefault, commitDefault] = defaults();
        cancelButton->setText(cancel.value_or(cancelDefault));
        commitButton->setText(commit.value_or(commitDefault));
    });
    QWidget::setTabOrder(cancelButton, commitButton);
    return card;
}

// Takes over the card, which is built before the host is looked up. Without a host nothing else
// would own it, hence the delete.
QFuture<std::optional<bool>> showNormalDialog(QWidget *card)
{
    DialogHost *dialogs = host();
    if (!dialogs) {
        delete card;
        return nothing<bool>();
    }
    return dialogs->show(card, {.tag = kNormalDialog, .keepSingle = true})
        .then([](const DialogResult &result) -> std::optional<bool> {
            // Tested before toBool() to keep three outcomes apart: true for commit, false for
            // cancel, nullopt for the close icon, a mask tap or the back action.
            if (!result)
                return std::nullopt;
            return result->toBool();
        });
}

// Title, text and the cancel / OK pair of the confirmations.
QWidget *confirmCard(const QString &title, const QString &content, std::function<void()> onCancel,
                     std::function<void()> onOk)
{
    auto *card = new DialogCard(400);
    card->addTitle(title, Qt::AlignHCenter);
    card->addText(content, Qt::AlignHCenter);
    auto outlined = MyButton::outlined(QColor(AppTheme::kPrimary), 14);
    outlined.height = 36;
    auto *cancel = new MyButton(QString(), std::move(onCancel), outlined, card);
    auto filled = MyButton::filled(14);
    filled.height = 36;
    auto *ok = new MyButton(QString(), std::move(onOk), filled, card);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    card->column()->addLayout(buttons);
    bindTexts(card, [cancel, ok] {
        const auto &common = nas_file_manager::i18n::t().common();
        cancel->setText(common.cancel());
        ok->setText(common.ok());
    });
    QWidget::setTabOrder(cancel, ok);
    return card;
}

// Created on first use and shared by the setter, the getter and showFileTreeDialog.
DialogUtil::FileDialogViews &views()
{
    static DialogUtil::FileDialogViews views;
    return views;
}

} // namespace

QFuture<std::optional<bool>> DialogUtil::showCommonNormalDialog(const QString &title, const QString &content,
                                                                std::optional<QString> cancel,
                                                                std::optional<QString> commit)
{
    return showNormalDialog(normalDialogCard(title, content, std::move(cancel), std::move(commit), [] {
        const auto &common = nas_file_manager::i18n::t().common();
        return std::pair{common.cancel(), common.ok()};
    }));
}

QFuture<std::optional<bool>> nas_core::DialogUtil::showCommonNormalDialog(const QString &title, const QString &content,
                                                                          std::optional<QString> commit)
{
    return showNormalDialog(normalDialogCard(title, content, std::nullopt, std::move(commit), [] {
        const auto &common = nas_core::i18n::t().common();
        return std::pair{common.cancel(), common.ok()};
    }));
}

// Only the OK button runs onConfirm, which may be null. Cancel, a mask tap and the back action
// just close the dialog, and the caller is not told.
void DialogUtil::commonNormalDialog(const QString &title, const QString &content, std::function<void()> onConfirm)
{
    DialogHost *dialogs = host();
    if (!dialogs)
        return;
    QWidget *card = confirmCard(
        title, content, [] { dismissDialog(kCommonDialog); },
        [onConfirm = std::move(onConfirm)] {
            // The dialog is dismissed before onConfirm runs, so onConfirm can go on to show
            // another one.
            dismissDialog(kCommonDialog);
            if (onConfirm)
                onConfirm();
        });
    dialogs->show(card, {.tag = kCommonDialog});
}

void DialogUtil::showDialog(const QString &title, const QString &content, std::function<void()> onConfirm)
{
    DialogHost *dialogs = host();
    if (!dialogs)
        return;
    // The routing framework's dialog has no tag of the program: a tag of its own closes it.
    static quint64 next = 0;
    // The first call gets "routeDialog-0", the next "routeDialog-1", so with both open each button
    // closes its own dialog. The handlers hold copies of the tag.
    const QString tag = QStringLiteral("routeDialog-%1").arg(next++);
    QWidget *card = confirmCard(
        title, content, [tag] { dismissDialog(tag); },
        [tag, onConfirm = std::move(onConfirm)] {
            dismissDialog(tag);
            if (onConfirm)
                onConfirm();
        });
    dialogs->show(card, {.tag = tag});
}

// Neither a mask tap nor the back action closes this box, so whoever shows it must call
// dismissCustomLoadingDialog. It is an ordinary tagged dialog, separate from the host's own
// loading indicator.
void DialogUtil::showCustomLoadingDialog(const QString &message)
{
    DialogHost *dialogs = host();
    if (!dialogs)
        return;
    auto *card = new QFrame;
    // The style sheet selects the frame by this name, which keeps the black rounded background off
    // its children. Change both together.
    card->setObjectName(QStringLiteral("customLoading"));
    card->setStyleSheet(QStringLiteral("#customLoading{background:black;border-radius:10px;}"
                                       "QLabel{color:white;font-size:14px;background:transparent;}"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(new Spinner(36, Qt::white, card), 0, Qt::AlignHCenter);
    auto *label = plainLabel(message, card);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    dialogs->show(card, {.tag = kCustomLoading, .clickMaskDismiss = false, .backDismiss = false});
}

void DialogUtil::dismissCustomLoadingDialog()
{
    // Asks for the instance directly, because a missing host is no error when there is nothing
    // left to close.
    if (DialogHost *dialogs = DialogHost::instance())
        dialogs->dismiss(kCustomLoading);
}

void DialogUtil::showInputDialog(const QString &message, std::function<void(QString)> onConfirm, const QString &title,
                                 std::optional<QString> confirmText)
{
    DialogHost *dialogs = host();
    if (!dialogs)
        return;
    auto *dialog = new InputDialog(
        title, message, std::move(confirmText), nas_file_manager::i18n::t().mine().enterPassword(),
        [onConfirm = std::move(onConfirm)](QWidget *context, QString text) {
            auto *dialog = static_cast<InputDialog *>(context);
            // Empty input shows the error and keeps the dialog open without calling onConfirm.
            // Other input clears the error and is passed on; this handler does not close the
            // dialog itself.
            if (text.isEmpty()) {
                dialog->showError(nas_file_manager::i18n::t().mine().enterPassword());
                return;
            }
            dialog->error()->clearError();
            onConfirm(text);
        },
        [](QWidget *) { dismissDialog(kInputDialog); });
    // A tap beside the dialog must not throw away what was typed; the back action still closes it.
    dialogs->show(dialog, {.tag = kInputDialog, .clickMaskDismiss = false});
}

QFuture<std::optional<QString>> DialogUtil::showFileTreeDialog(const QString &title)
{
    DialogHost *dialogs = host();
    if (!dialogs)
        return nothing<QString>();
    // Given to the folder chooser as its way to answer: a path such as "/docs" closes the dialog
    // with that text, nullopt closes it without a result.
    auto finish = [](std::optional<QString> path) {
        if (path)
            dismissDialog(kFileTree, *path);
        else
            dismissDialog(kFileTree);
    };
    QWidget *view = nullptr;
    // Without a registered chooser the dialog shows only the title and a close icon, so its result
    // is nullopt however it is closed.
    if (views().folderChooser) {
        view = views().folderChooser(title, finish);
    } else {
        auto *card = new DialogCard(400);
        auto *header = new QHBoxLayout;
        auto *titleLabel = plainLabel(title, card);
        header->addWidget(titleLabel, 1);
        header->addWidget(closeIcon(card, [finish] { finish(std::nullopt); }));
        card->column()->addLayout(header);
        view = card;
    }
    return dialogs->show(view, {.tag = kFileTree}).then([](const DialogResult &result) -> std::optional<QString> {
        if (!result)
            return std::nullopt;
        return result->toString();
    });
}

// Replaces the whole set, so a view left empty in fileViews is empty afterwards, even if it was
// set before. Dialogs opened later use the new views.
void DialogUtil::setFileDialogViews(FileDialogViews fileViews)
{
    views() = std::move(fileViews);
}

const DialogUtil::FileDialogViews &DialogUtil::fileDialogViews()
{
    return views();
}
