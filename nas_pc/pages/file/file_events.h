#pragma once

// The events of device file changes, fired on NasEventBus by the file
// operations, rename and new folder. Paths are absolute device paths.
#include "nas_core/notification/eventbus.h"

#include <QString>
#include <QStringList>

// A copy, move or delete reported "Finished", or the user sent one to the background.
struct FileOperationEvent : BusEvent
{
};

// The polling of a copy ended, for any reason.
struct FileCopyEvent : BusEvent
{
    explicit FileCopyEvent(QString target) : target(std::move(target)) {}
    QString target;
};

// The polling of a move ended, for any reason; a restore fires it with no sources.
struct FileMoveEvent : BusEvent
{
    FileMoveEvent(QStringList sources, QString target) : sources(std::move(sources)), target(std::move(target)) {}
    QStringList sources;
    QString target;
};

// The polling of a delete ended, for any reason.
struct FileRemoveEvent : BusEvent
{
    explicit FileRemoveEvent(QStringList sources) : sources(std::move(sources)) {}
    QStringList sources;
};

// One entry was renamed: `sources` holds its old path, `newName` is a name, not a path.
struct FileRenameEvent : BusEvent
{
    FileRenameEvent(QStringList sources, QString newName) : sources(std::move(sources)), newName(std::move(newName)) {}
    QStringList sources;
    QString newName;
};

struct FolderCreateEvent : BusEvent
{
};

// The polling of an extraction ended, for any reason.
struct FileUnzipEvent : BusEvent
{
};

// The uploads into the device folder `target` went down by one: one ended
// (file page, from the task store).
struct FileUploadEvent : BusEvent
{
    explicit FileUploadEvent(QString target) : target(std::move(target)) {}
    QString target;
};

// The device finished cloud-drive imports into the device folders `targets`
// (cloud controllers, from their poll of the drive's counts).
struct CloudImportEvent : BusEvent
{
    explicit CloudImportEvent(QStringList targets) : targets(std::move(targets)) {}
    QStringList targets;
};

// The device ended the sharing of a folder (shares page).
struct FileRemoveShare : BusEvent
{
};

// The device shared a folder (add-share dialog).
struct AddToShareSuccessEvent : BusEvent
{
};
