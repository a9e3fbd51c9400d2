#pragma once

// What the cloud task page asks of the device: the bulk buttons of a status
// tab and the buttons of one row. Successes show their toast; failures are
// only logged, the next poll brings the device's view back.
#include "nas_sdk/struct/pan.h"

#include <qcoro/qcorotask.h>

class CloudSdk;

// Pause all (tab 0), start all (tab 1), retry all (tab 2).
QCoro::Task<> pauseAllCloudTasks(CloudSdk *sdk);
QCoro::Task<> startAllCloudTasks(CloudSdk *sdk, bool failedOnes);
// Clears the whole tab; the list empties whatever the answer.
QCoro::Task<> clearAllCloudTasks(CloudSdk *sdk);

QCoro::Task<> pauseCloudTask(CloudSdk *sdk, SdkPanTaskList task);
// Start (status 10) and retry (status 13) alike.
QCoro::Task<> startCloudTask(CloudSdk *sdk, SdkPanTaskList task);
// The row goes whatever the answer.
QCoro::Task<> removeCloudTask(CloudSdk *sdk, SdkPanTaskList task);
// The device folder the task writes to: its target path up to the last "/".
QString cloudTaskFolder(const SdkPanTaskList &task);
