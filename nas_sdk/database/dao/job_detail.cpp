#include "nas_sdk/database/dao/job_detail.h"

#include <QDir>

namespace {

// A relative job name under a folder. Both the local and the device side use "/"
// on this platform, so one rule serves both. The name is read below the folder
// even when it starts with '/': it never replaces the folder.
QString joinPath(const QString &folder, const QString &name)
{
    QString relative = QDir::fromNativeSeparators(name);
    if (folder.isEmpty())
        return relative;
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    if (relative.isEmpty())
        return folder;
    return folder.endsWith(u'/') ? folder + relative : folder + u'/' + relative;
}

} // namespace

TaskCreate::TaskCreate(Fields fields)
    : taskCompanion(TaskCompanion::insert(std::move(fields.src), std::move(fields.dst), JobType::normal,
                                          fields.action, 0, fields.uname.value_or(QString()), fields.duplication)),
      name(std::move(fields.name)),
      isFile(fields.isFile),
      size(fields.size),
      pickedFolder(fields.pickedFolder)
{
}

QString JobDetail::src() const
{
    return joinPath(task.src, job.name);
}

QString JobDetail::dst() const
{
    return joinPath(task.dst, job.name);
}

TaskletStatus JobDetail::rStatus() const
{
    if (job.isFile)
        return job.rStatus;
    return JobStatusConverter::fromSql(status.value_or(0));
}
