#pragma once

// Photo backup copies the platform's photo library to the user's backup folder
// on the device. This desktop platform has no photo library, so neither the
// backup rows nor the backup worker exist: both pieces only say so.
#include "nas_sdk/platform/platform.h"
#include "nas_sdk/util/executor.h"

#include <QFuture>

// The platform this build runs on.
NasPlatform runningPlatform();

// Turns the photo library into backup rows, in the main thread.
class PhotoManagerReloadExecutor : public Executor
{
public:
    // Whether the platform offers a photo library.
    static bool isSupported() { return false; }

    PhotoManagerReloadExecutor();

protected:
    QCoro::Task<bool> execute() override;
};

// The caller side of the backup worker ("BackupServiceIsolate").
class BackupService
{
public:
    static constexpr auto serviceName = u"BackupServiceIsolate";

    // Completes at once without a worker where the photo library is unsupported.
    QFuture<void> initialize();
};
