/*
 * Asks for confirmation before a download is deleted, with a tick box for the data on the device.
 * The tick is kept in the caller's flag: a click flips the flag, and the flag's binding redraws
 * the box. The stream dialog here and the aria2 template in the header share one card; they differ
 * in what the flag means, which `ticked` translates, and in what their Cancel and OK callbacks do.
 */
#include "nas_core/dialog/delete_confirm_dialogs.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

Observable<bool> &deleteNas()
{
    static Observable<bool> flag(false);
    return flag;
}

// The flag's meaning is the tick itself, so `ticked` passes it through, and the empty cancel
// callback leaves the last choice standing. OK reads the flag when pressed, not when the dialog
// opened.
void showCommonDialog(std::function<void(bool)> onConfirm)
{
    delete_dialog_detail::show(
        deleteNas(), [](bool deleteOnDevice) { return deleteOnDevice; }, QStringLiteral("deleteNas :"), [] {},
        [onConfirm = std::move(onConfirm)] { onConfirm(deleteNas().value()); });
}

void delete_dialog_detail::show(Observable<bool> &flag, std::function<bool(bool)> ticked, QString logPrefix,
                                std::function<void()> onCancel, std::function<void()> onOk)
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    static quint64 next = 0;
    // Each dialog gets a tag of its own, deleteDialog-0, then deleteDialog-1, so its buttons
    // cannot close another one.
    const QString tag = QStringLiteral("deleteDialog-%1").arg(next++);
    auto *card = new DialogCard(400);
    QLabel *title = card->addTitle(QString(), Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *box = new QToolButton(card);
    box->setIconSize(QSize(18, 18));
    box->setAutoRaise(true);
    box->setCheckable(true);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    row->addWidget(box);
    QLabel *text = plainLabel(QString(), card);
    text->setBuddy(box);
    row->addWidget(text);
    row->addStretch(1);
    card->column()->addLayout(row);

    auto outlined = MyButton::outlined(QColor(AppTheme::kPrimary), 14);
    outlined.height = 36;
    auto *cancel = new MyButton(QString(), [tag, onCancel] {
        onCancel();
        dismissDialog(tag);
    }, outlined, card);
    auto filled = MyButton::filled(14);
    filled.height = 36;
    auto *ok = new MyButton(QString(), [tag, onOk] {
        // Closing only hides the card and deletes it later, so onOk, held by this button, can
        // still run.
        dismissDialog(tag);
        onOk();
    }, filled, card);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    card->column()->addLayout(buttons);

    flag.bind(box, [box, ticked](bool value) {
        // For aria2 a true flag means keep, so the box shows unticked; a click makes the flag
        // false and the box ticked.
        const bool on = ticked(value);
        box->setChecked(on);
        box->setIcon(assetIcon(on ? QStringLiteral("file/icon_select_local") : QStringLiteral("file/icon_select_record")));
    });
    // The flag is captured by reference and must outlive the dialog. setChecked() in the binding
    // emits no clicked(), so the two do not chase each other.
    QObject::connect(box, &QToolButton::clicked, box, [&flag, logPrefix] {
        flag.set(!flag.value());
        Log::i(logPrefix + (flag.value() ? QStringLiteral("true") : QStringLiteral("false")));
    });
    bindTexts(card, [=] {
        const auto &t = nas_file_manager::i18n::t();
        title->setText(t.mine().confirmToDelete());
        text->setText(t.mine().nasFileIsAlsoDeleted());
        box->setAccessibleName(t.mine().nasFileIsAlsoDeleted());
        box->setToolTip(t.mine().nasFileIsAlsoDeleted());
        cancel->setText(t.common().cancel());
        ok->setText(t.common().ok());
    });
    QWidget::setTabOrder(box, cancel);
    QWidget::setTabOrder(cancel, ok);
    host->show(card, {.tag = tag, .clickMaskDismiss = false});
}
