/*
 * Turns one raw device operation into the ready-made texts, icon and flags of a row, so that the
 * widget code only has to lay them out. The operation's type string decides most of it: the
 * wording, the kind of count, and whether speed and cancelling are offered.
 */
#include "nas_pc/pages/task/file_opt_row_values.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/task/task_row_values.h"
#include "nas_sdk/struct/file_types.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <algorithm>

namespace {

using nas_file_manager::i18n::t;

// Drops a single slash, the first: "/docs/a.txt" becomes "docs/a.txt".
QString withoutFirstSlash(QString path)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash >= 0)
        path.remove(slash, 1);
    return path;
}

QString operationName(const QString &type, bool finished)
{
    if (type == u"MOVE")
        return finished ? t().file().successfulMove() : t().task().moving();
    if (type == u"COPY")
        return finished ? t().file().copySuccess() : t().task().copying();
    if (type == u"RM")
        return finished ? t().lately().successfullyDeleted() : t().task().deleting();
    if (type == u"UNZIP")
        return finished ? t().mine().decompressionSuccess() : t().task().extracting();
    return t().mine().completed();
}

// Moves and deletions count what is done, while copies count what is left: 10 files with 4
// finished give 6. An extraction counts as one file.
QString fileNum(const QString &type, qint64 total, qint64 finished)
{
    if (type == u"MOVE")
        return t().mine().completeFiles(finished);
    if (type == u"RM")
        return t().mine().deletingFiles(finished);
    if (type == u"UNZIP")
        return t().mine().remainingFiles(1);
    return t().mine().remainingFiles(total - finished);
}

} // namespace

FileOptRowValues fileOptRowValues(const SdkFormattingInfo &operation)
{
    FileOptRowValues values;
    const QString type = operation.type();
    const QStringList paths = operation.pathL();
    values.unzip = type == u"UNZIP";
    QString source;
    // Only an extraction falls back to the single path; other types without a path list leave the
    // source empty.
    if (!paths.isEmpty())
        source = paths.first();
    else if (values.unzip)
        source = operation.path();
    const QString extension = source.isEmpty() ? QString() : FileTypeUtils::getExtension(source);
    const bool folder = !paths.isEmpty()
        && (extension.isEmpty() || FileTypeUtils::getFileType(extension) == u"filelogo/icon_default_icon");
    values.icon = taskImage(!folder, extension.isEmpty() ? QStringLiteral("unknown") : source);

    const qint64 total = operation.getInt("total_num");
    const qint64 done = operation.getInt("finish_num");
    values.tooltip = withoutFirstSlash(source);
    // One file shows its own name, two or more show the first name within the "other files" text.
    // Without a source the name stays empty.
    if (values.unzip || (!source.isEmpty() && total < 2))
        values.name = values.tooltip;
    else if (!source.isEmpty())
        values.name = t().task().otherFiles(values.tooltip);

    values.finished = FormatStatus::from(operation.getString("action")) == FormatStatus::finished;
    values.failed = !operation.getBool("status");
    // Percent to fraction, kept within the bar: 45 gives 0.45 and 130 gives 1.0.
    values.progress = std::clamp<qint64>(operation.getInt("progress"), 0, 100) / 100.0;
    values.showsSpeed = type != u"RM";
    values.speed = TaskFileOptSdk::formatBytes(operation.getDouble("byteRateKilo"));
    values.operation = operationName(type, values.finished);
    values.count = fileNum(type, total, done);
    values.cancellable = !values.unzip;
    return values;
}
