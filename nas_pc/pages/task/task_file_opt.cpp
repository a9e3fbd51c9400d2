/*
 * Shows the device's file operations as a scrolling column of rows. Each change of the operation
 * list, and each change of texts, throws all rows away and builds new ones, so rows hold no state
 * of their own. A click on a cancel button starts a coroutine that asks first, then calls the
 * controller, and has to cope with rows, tab or controller vanishing while it waits.
 */
#include "nas_pc/pages/task/task_file_opt.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/task/file_opt_row_values.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

const QColor kNormal(0x2B, 0x29, 0x29);

// The fixed width keeps the columns of all rows aligned, whatever their texts. Plain text stops Qt
// from reading markup into a value.
QLabel *fixedText(const QString &text, int width, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    TextStyle{colour, 14}.applyTo(label);
    return label;
}

QProgressBar *progressBar(double value, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // A thousand steps give a finer bar than whole percents: 0.45 sets 450.
    bar->setRange(0, 1000);
    bar->setValue(int(value * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:#EBEEF5;border:none;border-radius:2px;}"
                                      "QProgressBar::chunk{background:#4887F8;border-radius:2px;}"));
    return bar;
}

// Everything is taken by value because the coroutine outlives the click. A rebuild during the
// dialog destroys the row and the button's copy of the id, and the guarded pointers turn null if
// tab or controller are deleted.
QCoro::Task<> cancelAfterAsking(QPointer<TaskFileOpt> tab, QPointer<TaskFileOptSdk> sdk, QString taskId)
{
    QFuture<std::optional<bool>> asked =
        DialogUtil::showCommonNormalDialog(t().common().note(), t().task().confirmRemoveTask());
    const std::optional<bool> answer = co_await asked;
    // A dialog closed without an answer counts as a no. The pointers are checked only after the
    // wait, as they may have been cleared during it.
    if (!answer.value_or(false) || !tab || !sdk)
        co_return;
    QCoro::Task<SdkResponse<QString>> cancelling = sdk->cancelOperation(taskId);
    const SdkResponse<QString> reply = co_await cancelling;
    // Only a refusal is reported, and only while the tab still exists. The row is not touched
    // here: it goes when the operation list changes.
    if (tab && !reply.status())
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

} // namespace

// The scroll area takes ownership of the rows' widget through setWidget.
TaskFileOpt::TaskFileOpt(TaskFileOptSdk &sdk, QWidget *parent)
    : QScrollArea(parent)
    , m_sdk(sdk)
    , m_rows(new QWidget)
{
    setObjectName(QStringLiteral("taskFileOpt"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    m_rows->setObjectName(QStringLiteral("fileOptRows"));
    m_rows->setAttribute(Qt::WA_StyledBackground);
    m_rows->setStyleSheet(QStringLiteral("#fileOptRows{background:palette(base);}"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch stays the last item for good: it pushes the rows to the top, and rebuild relies
    // on it being there.
    column->addStretch(1);
    setWidget(m_rows);
    connect(&m_sdk.operations, &ObservableSignals::changed, this, &TaskFileOpt::rebuild);
    // Texts are fixed when a row is built, so new texts need new rows.
    bindTexts(this, [this] { rebuild(); });
}

// Replaces all rows by the current operations, in the order of the list.
void TaskFileOpt::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(m_rows->layout());
    // Stops at one item, the stretch. The widget is deleted separately because a layout item does
    // not own its widget.
    while (column->count() > 1) {
        QLayoutItem *item = column->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    // Inserting at a rising index keeps the rows in order and above the stretch.
    for (const SdkFormattingInfo &operation : m_sdk.operations())
        column->insertWidget(at++, newRow(operation));
}

// Builds one row from left to right: icon, name, progress, speed, operation, count, cancel button.
// Everything hangs below the row widget, so deleting the row in rebuild frees it all.
QWidget *TaskFileOpt::newRow(const SdkFormattingInfo &operation)
{
    const FileOptRowValues values = fileOptRowValues(operation);
    const QColor colour = values.failed ? QColor(AppTheme::kDanger) : kNormal;
    auto *row = new QWidget(m_rows);
    row->setObjectName(QStringLiteral("fileOptRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#fileOptRow{background:#FAFBFC;border-bottom:1px solid #EBEEF5;}"));
    row->setFixedHeight(72);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new LoadAssetImage(values.icon, 40, 40, ImageFormat::png, {}, row));
    auto *name = new ElidedLabel(values.name, row);
    name->setTextFormat(Qt::PlainText);
    name->setToolTip(values.tooltip);
    new AboveToolTip(name, AboveToolTip::oneLine(name));
    TextStyle{colour, 14}.applyTo(name);
    line->addWidget(name, 1);

    if (values.unzip) {
        auto *box = new QWidget(row);
        box->setFixedWidth(100);
        auto *boxLine = new QHBoxLayout(box);
        boxLine->setContentsMargins(0, 0, 0, 0);
        // An extraction shows a spinner instead of a bar. Once finished, the empty box still holds
        // the column's width.
        if (!values.finished) {
            auto *spinner = new Spinner(20, QColor(AppTheme::kPrimary), box);
            spinner->setStrokeWidth(1.5);
            boxLine->addWidget(spinner, 0, Qt::AlignCenter);
        }
        line->addWidget(box);
    } else {
        QProgressBar *bar = progressBar(values.progress, row);
        bar->setFixedWidth(200);
        line->addWidget(bar);
    }
    if (values.showsSpeed)
        line->addWidget(fixedText(values.speed, 100, QColor(AppTheme::kPrimary), row));
    line->addWidget(fixedText(values.operation, 100, colour, row));
    line->addWidget(fixedText(values.count, 150, kNormal, row));
    auto *cancel = new QToolButton(row);
    cancel->setObjectName(QStringLiteral("fileOptCancel"));
    cancel->setFixedSize(50, 26);
    cancel->setIcon(assetIcon(QStringLiteral("task/down_blue_delete")));
    cancel->setIconSize(QSize(26, 26));
    cancel->setAutoRaise(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    QSizePolicy keepPlace = cancel->sizePolicy();
    // The hidden button of an extraction keeps its space; otherwise the texts of that row would
    // shift to the right.
    keepPlace.setRetainSizeWhenHidden(true);
    cancel->setSizePolicy(keepPlace);
    cancel->setVisible(values.cancellable);
    cancel->setAccessibleName(t().task().confirmRemoveTask());
    // Copied for the click handler, which runs long after the reference to the operation has
    // ended.
    const QString taskId = operation.taskId();
    connect(cancel, &QToolButton::clicked, this, [this, taskId] { this->cancel(taskId); });
    line->addWidget(cancel);
    return row;
}

void TaskFileOpt::cancel(const QString &taskId)
{
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    cancelAfterAsking(this, &m_sdk, taskId);
}
