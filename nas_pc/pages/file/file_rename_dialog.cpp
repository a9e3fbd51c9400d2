/*
 * Starts with the present name in the field and settles a changed extension with the user before
 * anything goes to the device. show() hands the dialog to DialogHost under its tag, and
 * submitName() closes it by that same tag. The user's answer may come after the dialog went, so
 * submitName() checks a guard before it reads members again.
 */
#include "nas_pc/pages/file/file_rename_dialog.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_rename.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"

#include <QLabel>
#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

FileRename::FileRename(const SdkFileItem &entry, QWidget *parent)
    : FileNameDialog(QStringLiteral("renameDialog"), {.closeIconSize = 22, .cancelStyle = greyButtonStyle(100, 40)},
                     parent)
    , m_entry(entry)
    , m_oldName(entry.fileName())
{
    m_field->setText(m_oldName);
    const bool isFile = entry.isFile();
    bindTexts(this, [this, isFile] {
        m_title->setText(isFile ? t().file().renameFile() : t().file().renameFolder());
    });
}

void FileRename::show(const SdkFileItem &entry)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new FileRename(entry), {.tag = kTag});
}

QString FileRename::extensionOf(const QString &name)
{
    // "archive.tar.gz" gives ".gz" and "README" gives nothing; a name that starts with its sole
    // dot, such as ".profile", is an extension as a whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QCoro::Task<> FileRename::submitName()
{
    QString name = m_field->text();
    if (!isAcceptedName(name, t().file().nameCannotBeEmpty()))
        co_return;
    QPointer<FileRename> self(this);
    const QString oldExtension = extensionOf(m_oldName);
    const QString newExtension = extensionOf(name);
    if (oldExtension != newExtension) {
        const auto &file = t().file();
        const QString question = newExtension.isEmpty()
                                     ? file.removeFileExtension()
                                     : file.changeFileExtensionFromTo({.before = oldExtension, .after = newExtension});
        const std::optional<bool> keepTyped = co_await DialogUtil::showCommonNormalDialog(
            file.changeFileExtension(), question, file.keepFileExtension(), t().common().ok());
        // A question closed without an answer sends nothing and leaves the typed name in the
        // field.
        if (!self || !keepTyped)
            co_return;
        // Keeping the extension adds the old one to what was typed: "report.doc" typed as "notes"
        // goes out as "notes.doc".
        if (!*keepTyped)
            name += oldExtension;
    }

    if (DialogHost *host = DialogHost::instance())
        host->showLoading();
    // The outcome is toasted and announced there.
    co_await fileRename(m_entry.absolutePath(), name);
    // From here on no member is read, only the host and the static tag, so it does not matter
    // whether the dialog outlived the request.
    if (DialogHost *host = DialogHost::instance()) {
        if (host->isLoading())
            host->dismiss();
        host->dismiss(kTag);
    }
}
