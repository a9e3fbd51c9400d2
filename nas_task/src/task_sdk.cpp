#include "nas_task/src/task_sdk.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/i18n/strings.h"

QString TaskPage::title() const
{
    const std::optional<nas::i18n::TranslationValue> value = nas_task::i18n::t()[titleKey];
    return value ? value->text() : QString();
}

TaskSdk::TaskSdk(QObject *parent)
    : QObject(parent)
    , m_pages{{
          {QStringLiteral("task/upload"), QStringLiteral("task.uploadList"),
           {TaskletStatus::waiting, TaskletStatus::prepared, TaskletStatus::sent, TaskletStatus::running,
            TaskletStatus::pause},
           {JobAction::upload}},
          {QStringLiteral("task/download"), QStringLiteral("task.downloadList"),
           {TaskletStatus::waiting, TaskletStatus::running, TaskletStatus::pause},
           {JobAction::download}},
          {QStringLiteral("task/complete"), QStringLiteral("task.finishedList"),
           {TaskletStatus::cancel, TaskletStatus::complete},
           {JobAction::upload, JobAction::download}},
          {QStringLiteral("task/file_opt"), QStringLiteral("task.fileOpt"), {}, {}},
      }}
{
}

TaskSdk::~TaskSdk() = default;

void TaskSdk::onInit()
{
    m_unfinished = database().taskDao().watchRunningJob();
    m_unfinished->onValue(this, [this](qint64 count) { running.set(count > 0); });
}

QList<qint64> TaskSdk::tasksTotal() const
{
    return {uploadCount(), downloadCount(), finishedCount(), 0};
}
