#pragma once

// "Download to …": the device imports ticked cloud entries (or the one a
// context menu was opened on) into a device folder the user chooses.
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_sdk/struct/object.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class CloudSdk;

// Whether the import restarts the task polls (the top bar's button does, the
// context menu does not).
enum class AfterImport { restartPolls, keepPolls };

// What the device is told of one entry: Baidu gives "isdir" as it is, China
// Mobile 139 gives 1 or 0 from its "isDir" flag.
PathInfoL pathInfoOf(const SdkPanListData &entry, bool baidu);

// Asks for the device folder, then creates the task; a closed chooser sends
// nothing and keeps the ticks.
QCoro::Task<> downloadToDevice(CloudSdk *sdk, std::shared_ptr<BaiduState> state, std::vector<SdkPanListData> items,
                               AfterImport after);

// Creates the import task into `dstDir`: the ticks are cleared whatever the
// answer, which is shown as a toast or, for a full transfer quota, a dialog.
QCoro::Task<bool> createImportTask(CloudSdk *sdk, std::shared_ptr<BaiduState> state,
                                   std::vector<SdkPanListData> items, QString dstDir, AfterImport after);
