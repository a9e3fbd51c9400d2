#pragma once

// Download and upload requests become rows of the task store.
#include "nas_sdk/database/dao/job_detail.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class FileState;
class QFileInfo;

// One device entry to download.
struct DownloadItem
{
    QString path;  // absolute device path
    bool isFile = true;
    qint64 size = 0; // as the caller knows it; 0 when unknown
    std::optional<QString> uname; // the owner when another user's
};

// Writes the task rows; a refusal of the task store (nobody signed in, say)
// is toasted and gives false.
QCoro::Task<bool> createTasks(QList<TaskCreate> tasks);
// Creates one download task; `target` is a local folder, asked when none.
QCoro::Task<> download(DownloadItem item, std::optional<QString> target = std::nullopt);
// Asks once for a local folder, then downloads each item in turn.
QCoro::Task<> downloadBatch(QList<DownloadItem> items);
// The selection of a folder view as download items. Under select-all the
// whole folder is loaded first, so that every entry but the unticked ones is
// included; when a page cannot be loaded, nothing is downloaded and the
// number of entries loaded is said.
QCoro::Task<std::optional<QList<DownloadItem>>> selectionDownloadItems(FileState &state);
// The upload task of one local file or folder into the device folder `target`;
// a folder's identity is the one it had when the user picked it.
TaskCreate uploadTask(const QFileInfo &local, const QString &target, DuplicateOperation duplication,
                      std::optional<FolderIdentity> pickedFolder);
// Creates upload tasks for local files and folders dropped on the folder `target`.
QCoro::Task<> upload(QStringList localPaths, QString target);
