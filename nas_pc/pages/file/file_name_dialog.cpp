/*
 * Builds the shared form and guards its submission. OK and Return lead to submit(), which runs the
 * subclass's submitName() one call at a time; isAcceptedName() is the check a subclass can make on
 * the name first. The button texts are set here through bindTexts(), while the title's text is
 * not.
 */
#include "nas_pc/pages/file/file_name_dialog.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/form_keys.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

FileNameDialog::FileNameDialog(const QString &objectName, Look look, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setFixedWidth(500);
    setStyleSheet(QStringLiteral("#%1{background:palette(base);border-radius:12px;}").arg(objectName));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(20);

    column->addLayout(dialogHeader(this, 18, look.closeIconSize, [] { closeFileDialog(); }, &m_title));
    MyTextField::Options options{.maxLength = kMaxLength, .keyName = objectName};
    // An empty list keeps the formatters that MyTextField::Options starts with.
    if (!look.inputFormatters.empty())
        options.inputFormatters = std::move(look.inputFormatters);
    m_field = new MyTextField(std::move(options), this);
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // Overrides the radius and size in the caller's Look, so cancel gets the same 100 by 40 that
    // is passed for OK.
    look.cancelStyle.radius = 8;
    look.cancelStyle.width = 100;
    look.cancelStyle.height = 40;
    m_cancel = new MyButton(QString(), [] { closeFileDialog(); }, look.cancelStyle, this);
    m_ok = new MyButton(QString(), [this] { submit(); }, blueButtonStyle(100, 40), this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    submitOnReturn(this, m_ok);
    focusFirstField(this);
    bindTexts(this, [this] {
        m_cancel->setText(t().common().cancel());
        m_ok->setText(t().common().ok());
    });
}

QCoro::Task<> FileNameDialog::submit()
{
    if (m_submitting)
        co_return;
    // The dialog may be closed and deleted while submitName() is suspended, so no member may be
    // touched after the await unless this guard still holds.
    QPointer<FileNameDialog> self(this);
    // Set before the first suspension, so a press that arrives during the await returns at the
    // check above.
    m_submitting = true;
    co_await submitName();
    if (self)
        m_submitting = false;
}

// Shows at most one toast: an empty name returns before the character check runs.
bool FileNameDialog::isAcceptedName(const QString &name, const QString &emptyMessage)
{
    if (name.isEmpty()) {
        showToast(emptyMessage);
        return false;
    }
    if (RegexUtil::isRegexSpecialTextDot(name)) {
        showToast(t().file().cannotContainSpecialCharacters());
        return false;
    }
    return true;
}
