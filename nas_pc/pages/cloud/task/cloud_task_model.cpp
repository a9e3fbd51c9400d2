/*
 * Presents the controller's task list as a table without keeping a copy: each cell is worked out
 * from taskList when the view asks. A change of the list resets the whole model, which also makes
 * the page rebuild its row buttons. Whether rows count as finished follows from the controller's
 * taskStatus, not from the single task.
 */
#include "nas_pc/pages/cloud/task/cloud_task_model.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QIcon>

using nas_file_manager::i18n::t;

CloudTaskModel::CloudTaskModel(CloudSdk *sdk, QObject *parent) : QAbstractTableModel(parent), m_sdk(sdk)
{
    connect(&sdk->taskList, &ObservableSignals::changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

// Gives 0 once the controller is gone, and data() relies on this check before it touches m_sdk.
int CloudTaskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sdk ? 0 : m_sdk->taskList.size();
}

int CloudTaskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

// Multiplies before dividing, since whole-number division would otherwise give 0 until the end: 1
// of 3 bytes is 100 / 3 = 33.
int CloudTaskModel::progressOf(const SdkPanTaskList &task)
{
    return task.size() <= 0 ? 0 : int(task.curSize() * 100 / task.size());
}

// Without a "/" the index is -1, so mid(0) returns the whole path.
QString CloudTaskModel::titleOf(const SdkPanTaskList &task)
{
    const QString path = task.dstPath();
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QVariant CloudTaskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SdkPanTaskList &task = m_sdk->taskList.at(index.row());
    const int progress = progressOf(task);
    const bool finished = m_sdk->taskStatus == u"Finished";
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The line break separates the two lines that the cell delegate draws.
        case nameColumn: return titleOf(task) + u'\n' + t().cloud().downloadedProgress(QString::number(progress));
        case sizeColumn: return filesize(task.curSize()) + u'/' + filesize(task.size());
        case statusColumn:
            return finished ? task.updateTime() + u'\n' + t().mine().downloaded()
                            : filesize(task.getInt("speed")) + QStringLiteral("/s");
        default: return {};
        }
    case Qt::ToolTipRole:
        return index.column() == nameColumn ? QVariant(task.dstPath()) : QVariant();
    case Qt::DecorationRole:
        if (index.column() == nameColumn)
            return QIcon(assetResourcePath(FileTypeUtils::getExtension(titleOf(task)).isEmpty()
                                               ? QStringLiteral("cloud/icon_file")
                                               : FileTypeUtils::getFileType(titleOf(task))));
        if (index.column() == statusColumn && finished)
            return QIcon(assetResourcePath(QStringLiteral("task/icon_task_downloaded")));
        return {};
    // An invalid value tells the delegate to draw the finish time instead of a bar.
    case progressRole:
        return finished ? QVariant() : QVariant(progress);
    case Qt::TextAlignmentRole:
        return index.column() == nameColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}
