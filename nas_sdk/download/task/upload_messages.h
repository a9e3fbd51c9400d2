#pragma once

// The records that pass between a transfer worker, its upload manager and the
// upload connection.
#include "nas_sdk/download/task/local_file.h"

#include <QList>
#include <QString>

#include <variant>

// One local file to upload; the job id is also the part's "Uniq".
struct UploadMessage
{
    qint64 id = 0;
    QString dst;    // device path
    qint64 start = 0;
    QString source; // local path
    // A file of a folder the user picked: that folder and the file's path
    // below it, which no link may lead along; empty for a file the user picked.
    PickedFolder pickedFolder;
    QString belowPicked;
};

// One photo-library asset to upload; the source is the asset's id.
struct UploadDCIMMessage : UploadMessage
{
};

// The device stored these jobs' files.
struct CompleteSubTasksMessage
{
    QList<qint64> ids;
};

// The device refuses writes: no space, or a write-protected disk.
struct DiskWriteDisableMessage
{
};

// The device refused this job's file name as too long.
struct FileNameTooLongMessage
{
    qint64 id = 0;
};

// The device answered the upload request with an HTTP error status: it takes
// no file on this connection.
struct UploadRefusedMessage
{
    int status = 0;
};

// What the upload connection reports to its owner about the device's verdicts.
using UploadVerdict =
    std::variant<CompleteSubTasksMessage, DiskWriteDisableMessage, FileNameTooLongMessage, UploadRefusedMessage>;
