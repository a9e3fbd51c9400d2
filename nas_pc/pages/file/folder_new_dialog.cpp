/*
 * Asks for a folder name and creates the folder while the dialog is still open. submitName()
 * dismisses the dialog with the new path only on success, and folderNew() turns that dialog result
 * into the caller's optional path.
 */
#include "nas_pc/pages/file/folder_new_dialog.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/folder_new.h"

#include <QLabel>
#include <QPromise>

using nas_file_manager::i18n::t;

namespace {

// What the field drops as typed; the full-width question mark passes here and
// is refused on OK.
QString withoutTypedSpecialCharacters(const QString &text)
{
    // The other characters keep their order: "a/b:c" becomes "abc".
    static const QString dropped = QStringLiteral("\\/:*?\"<>|#%");
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!dropped.contains(c))
            kept.append(c);
    }
    return kept;
}

} // namespace

FolderNew::FolderNew(QString parentPath, QWidget *parent)
    : FileNameDialog(QStringLiteral("folderNewDialog"),
                     {.closeIconSize = 26,
                      .cancelStyle = MyButton::outlined(QColor(AppTheme::kPrimary)),
                      .inputFormatters = {withoutTypedSpecialCharacters}},
                     parent)
    , m_parentPath(std::move(parentPath))
{
    bindTexts(this, [this] {
        m_title->setText(t().file().newFolder());
        m_field->setHintText(t().file().enterFolderName());
    });
}

QCoro::Task<> FolderNew::submitName()
{
    const QString name = m_field->text();
    // Checked before the device is asked; a refused name leaves the dialog open.
    if (!isAcceptedName(name, t().mine().enterTheFolderName()))
        co_return;
    // Refusals are toasted there; the dialog stays for another try.
    const std::optional<QString> created = co_await createFolder(m_parentPath, name);
    if (!created)
        co_return;
    // The tag must be the one folderNew() shows the dialog under, and the path passed here becomes
    // its result.
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kTag, *created);
}

QFuture<std::optional<QString>> folderNew(const QString &parentPath)
{
    DialogHost *host = DialogHost::instance();
    // Without a host no dialog can open, so the caller gets an already finished future holding
    // nothing instead of one that never ends.
    if (!host) {
        QPromise<std::optional<QString>> promise;
        promise.start();
        promise.addResult(std::nullopt);
        promise.finish();
        return promise.future();
    }
    return host->show(new FolderNew(parentPath), {.tag = FolderNew::kTag, .clickMaskDismiss = false})
        .then([](const DialogResult &result) -> std::optional<QString> {
            // An empty result means the dialog closed without a folder being created.
            if (!result)
                return std::nullopt;
            return result->toString();
        });
}
