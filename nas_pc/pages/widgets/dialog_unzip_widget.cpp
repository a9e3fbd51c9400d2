/*
 * Builds the notice shown during an extraction: a title with a close icon above a spinner and a
 * message. It holds no task and shows no progress figure, so nothing here has to be updated while
 * the work runs. Opening and closing both go through DialogUtil, and closing adds a toast saying
 * that the work goes on.
 */
#include "nas_pc/pages/widgets/dialog_unzip_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

DialogUnZipWidget::DialogUnZipWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("unzipDialog"));
    setFixedSize(440, 210);
    setStyleSheet(QStringLiteral("#unzipDialog{background:palette(base);border-radius:12px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);

    auto *header = new QHBoxLayout;
    auto *title = plainLabel(QString(), this);
    getBlackStyle(16, 500).applyTo(title);
    header->addWidget(title, 1);
    // The callback captures nothing, so it can still show the toast after the dialog that owns the
    // icon has been dismissed.
    m_close = newCloseIcon(this, 26, [] {
        DialogUtil::dismissUnZipDialog();
        showToast(t().file().extractingInTheBackground());
    });
    header->addWidget(m_close);
    column->addLayout(header);
    column->addStretch(1);

    auto *progress = new QHBoxLayout;
    progress->setSpacing(8);
    progress->addStretch(1);
    progress->addWidget(new Spinner(15, QColor(AppTheme::kPrimary), this));
    auto *message = plainLabel(QString(), this);
    get606266Style(14).applyTo(message);
    progress->addWidget(message);
    progress->addStretch(1);
    column->addLayout(progress);
    column->addStretch(1);

    bindTexts(this, [title, message] {
        title->setText(t().mine().decompressionFile());
        message->setText(t().mine().Unzipping());
    });
}

// This static method hides QWidget::show(): calling show() through a DialogUnZipWidget pointer
// asks DialogUtil for the dialog and does not make that widget visible.
void DialogUnZipWidget::show()
{
    DialogUtil::showUnZipDialog();
}
