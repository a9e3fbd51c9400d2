#pragma once

// The device's system and miscellaneous calls: status, performance, hardware
// and unit settings, reboot and shut-down, messages, the viewing history,
// shortcuts and the folders under double backup.
#include "nas_sdk/api/device_discovery.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/total_list.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class NasMisc
{
public:
    using Plain = SdkResponse<QString>;

    // Works before sign-in: addresses the device by its serial alone. With a
    // `server` (an address followed by "/hollvue"), asks that address.
    static QCoro::Task<SdkResponse<SdkSimpleSystemStatus>> getSimpleSystemStatus(QString serial,
                                                                               QString server = QString());
    static QCoro::Task<SdkResponse<SdkSystemStatus>> getSystemStatus();
    static QCoro::Task<SdkResponse<SdkPerformanceParameters>> getPerformanceParameters();
    static QCoro::Task<SdkResponse<SdkHardwareInfo>> getHardwareInfo();
    static QCoro::Task<SdkResponse<SdkDevInfoList>> getUnitStatus();
    // Sends only the given keys.
    static QCoro::Task<Plain> setUnitStatus(std::optional<qint64> light = std::nullopt,
                                            std::optional<qint64> fan_auto = std::nullopt,
                                            std::optional<qint64> disk_sleep = std::nullopt);
    static QCoro::Task<Plain> nasReboot();
    static QCoro::Task<Plain> shutdown();
    static QCoro::Task<SdkResponse<QList<SdkMessageList>>> getMessageList();
    static QCoro::Task<SdkResponse<SdkTotalList<SdkRecentHistoryItem>>> getHistory(qint64 page, qint64 size);
    // duration and pos in whole seconds.
    static QCoro::Task<Plain> addFilmToHistory(qint64 duration, QString absolutePath, qint64 pos, QString uname);
    static QCoro::Task<Plain> addPicToHistory(QList<SdkRecentHistoryPicture> pictures);
    static QCoro::Task<Plain> removeFromHistory(QList<qint64> historyIds);
    static QCoro::Task<Plain> clearHistory();
    static QCoro::Task<SdkResponse<SdkTotalList<SdkShortcutItem>>> getAllShortcut();
    static QCoro::Task<Plain> addToShortcut(QString uname, QString path);
    static QCoro::Task<Plain> removeFromShortcut(QList<qint64> shortcutIds);
    static QCoro::Task<Plain> addDualDir(QString path);
    static QCoro::Task<Plain> removeDualDir(QString path);
};
