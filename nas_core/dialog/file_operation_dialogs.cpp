// The dialogs of device file operations: progress, name conflicts, extraction.
#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

// Each tag links a show call to its later dismissal, so both must name the same constant.
const QString kCopy = QStringLiteral("copy");
const QString kConfirm = QStringLiteral("confirm");
const QString kUnzip = QStringLiteral("unzip");

// Until the file browser sets its own views: the title over a spinner.
QWidget *progressStandIn(const QString &title)
{
    auto *card = new DialogCard(320);
    card->addTitle(title, Qt::AlignHCenter);
    card->column()->addWidget(new Spinner(32, QColor(AppTheme::kPrimary), card), 0, Qt::AlignHCenter);
    return card;
}

void dismiss(const QString &tag)
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(tag);
}

} // namespace

void DialogUtil::showFileOptDialog(const QString &title, const QString &taskId)
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    const auto &views = fileDialogViews();
    QWidget *view = views.fileOperation ? views.fileOperation(title, taskId) : progressStandIn(title);
    host->show(view, {.tag = kCopy, .keepSingle = true});
}

void DialogUtil::dismissFileOptDialog()
{
    dismiss(kCopy);
}

void DialogUtil::showUnZipDialog()
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    const auto &views = fileDialogViews();
    QWidget *view = views.unzip ? views.unzip() : progressStandIn(QString());
    host->show(view, {.tag = kUnzip, .clickMaskDismiss = false});
}

void DialogUtil::dismissUnZipDialog()
{
    dismiss(kUnzip);
}

// Each button closes the dialog by its tag and passes its operation as an int; the host's future
// delivers that number, and the continuation turns it back into a FileOperation.
QFuture<std::optional<FileOperation>> DialogUtil::showDuplicationConfirmDialog(int count, const QString &targetPath,
                                                                               int sameNameCount)
{
    DialogHost *host = DialogHost::instance();
    if (!host) {
        // Without a host the future is finished at once with nothing, so a caller waiting on it
        // goes on as if the dialog had been closed without a choice.
        QPromise<std::optional<FileOperation>> promise;
        promise.start();
        promise.addResult(std::nullopt);
        promise.finish();
        return promise.future();
    }
    auto *card = new DialogCard(420);
    QLabel *operated = card->addText(QString());
    QLabel *target = card->addText(targetPath);
    target->setStyleSheet(QStringLiteral("color:#4887F8;"));
    QLabel *conflicts = card->addText(QString());

    auto style = MyButton::outlined(QColor(0xFFE4E7ED), 14);
    style.textColor = QColor(AppTheme::kPrimary);
    style.height = 40;
    std::array<MyButton *, 3> choices{};
    // The order fixes what each button does: index 0 replaces, 1 skips, 2 duplicates. The texts
    // below are set by the same indexes, so change both together.
    const std::array operations{FileOperation::override, FileOperation::skip, FileOperation::duplicate};
    for (std::size_t i = 0; i < operations.size(); ++i) {
        // The operation is copied into the lambda, because the click comes long after the loop has
        // ended.
        choices[i] = new MyButton(QString(), [operation = operations[i]] {
            if (DialogHost *dialogs = DialogHost::instance())
                dialogs->dismiss(kConfirm, int(operation));
        }, style, card);
        card->column()->addWidget(choices[i]);
    }
    // The two count labels and the buttons are created empty and get their words only here. The
    // lambda copies the pointers and counts, so it does not refer to locals of this function.
    bindTexts(card, [=] {
        const auto &file = nas_file_manager::i18n::t().file();
        operated->setText(file.folderBeingOperated(count));
        conflicts->setText(file.targetContainsSameFileReplacement(sameNameCount));
        choices[0]->setText(file.replaceFilesInTarget());
        choices[1]->setText(file.skipTheseFiles());
        choices[2]->setText(file.allFilesCreatedDuplicateFiles());
    });
    return host->show(card, {.tag = kConfirm, .clickMaskDismiss = false})
        .then([](const DialogResult &result) -> std::optional<FileOperation> {
            if (!result)
                return std::nullopt;
            return FileOperation(FileOperation::Value(result->toInt()));
        });
}
