/*
 * Asks for confirmation and then removes job records from the task database. Both entry points
 * wait on the same dialog, whose buttons and close icon end it through one function with a result.
 * Anything but OK ends the coroutine before the database is reached.
 */
#include "nas_pc/pages/task/task_delete.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

// Dismissing by tag hands the result to the coroutine that waits in askToDelete. Without a host
// there is nothing to close.
void closeConfirm(DialogResult result)
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kTaskDeleteConfirmTag, std::move(result));
}

// The answer: 0 Cancel, 1 OK, nothing when closed otherwise.
QCoro::Task<std::optional<int>> askToDelete()
{
    DialogHost *host = DialogHost::instance();
    // Without a host nobody can answer, so this counts as no answer and nothing is deleted.
    if (!host) {
        Log::e(QStringLiteral("no dialog host: the delete confirmation is not shown"));
        co_return std::nullopt;
    }
    QFuture<DialogResult> shown = host->show(newTaskDeleteConfirm(), {.tag = kTaskDeleteConfirmTag, .keepSingle = true});
    const DialogResult result = co_await shown;
    // An empty result means closed without a button; it must be told apart before the value is
    // read.
    if (!result)
        co_return std::nullopt;
    co_return result->toInt();
}

} // namespace

QWidget *newTaskDeleteConfirm()
{
    auto *card = new DialogCard(430);
    auto *title = new QHBoxLayout;
    QLabel *text = plainLabel(t().task().confirmClear(), card);
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    title->addWidget(text, 1);
    // The icon closes with no result, whereas Cancel gives 0; both callers treat the two alike.
    title->addWidget(newCloseIcon(card, 22, [] { closeConfirm(std::nullopt); }), 0, Qt::AlignTop);
    card->column()->addLayout(title);
    card->column()->addSpacing(44);

    auto cancelStyle = MyButton::outlined(QColor(0xFFDCDFE6), 14);
    cancelStyle.textColor = QColor(0xFF606266);
    cancelStyle.height = 36;
    auto okStyle = MyButton::filled(14);
    okStyle.height = 36;
    auto *cancel = new MyButton(t().common().cancel(), [] { closeConfirm(0); }, cancelStyle, card);
    cancel->setObjectName(QStringLiteral("taskDeleteCancel"));
    auto *ok = new MyButton(t().common().ok(), [] { closeConfirm(1); }, okStyle, card);
    ok->setObjectName(QStringLiteral("taskDeleteOk"));
    // The Enter key then confirms.
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    card->column()->addLayout(buttons);
    return card;
}

// Takes the id by value, since the coroutine is suspended while the dialog is open.
QCoro::Task<> deleteTask(qint64 jobId)
{
    const std::optional<int> answer = co_await askToDelete();
    // Covers both a missing answer and Cancel (0); only a positive answer goes on.
    if (!answer || *answer <= 0)
        co_return;
    // Named tasks: GCC 12 destroys temporaries of a co_await operand twice.
    QCoro::Task<> removal = database().taskDao().deleteJob(QList<qint64>{jobId});
    co_await removal;
}

QCoro::Task<> deleteAllTask(QList<JobAction> actions, QList<TaskletStatus> statuses)
{
    const std::optional<int> answer = co_await askToDelete();
    if (!answer || *answer <= 0)
        co_return;
    // The entries are read after the answer, so jobs that reached one of these statuses while the
    // dialog was open are deleted too.
    QCoro::Task<QList<JobDetail>> listing = database().taskDao().getTaskList(actions, statuses);
    const QList<JobDetail> entries = co_await listing;
    QList<qint64> ids;
    for (const JobDetail &job : entries)
        ids.append(job.id());
    QCoro::Task<> removal = database().taskDao().deleteJob(ids);
    co_await removal;
}
