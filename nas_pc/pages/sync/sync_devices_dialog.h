#pragma once

// The settings dialog of one sync folder: its name, permission and path, the
// button that removes it from sync, and the devices that share it with their
// connection, rates and totals, refreshed every 9 s while it is open.
#include "nas_pc/pages/sync/sync_rate_meter.h"
#include "nas_sdk/struct/very_sync.h"

#include <QFrame>
#include <QList>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

// Builds the first device list from the controller's last connections and
// opens the dialog; nothing opens when the engine refuses the folder's devices.
QCoro::Task<> openSyncDevicesDialog(SdkVerySyncListItem item, QList<SdkVerySyncConnectionsSubData> connections);

class DialogSyncDevicesWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("syncDevices");
    static constexpr auto kRefreshPeriod = std::chrono::seconds(9);

    DialogSyncDevicesWidget(SdkVerySyncListItem item, QList<SdkVerySyncOtherCompletionData> records,
                            QWidget *parent = nullptr);

    const QList<SdkVerySyncOtherCompletionData> &records() const { return m_records; }
    // Refreshes completed so far.
    int refreshes() const { return m_refreshes; }
    // One refresh, then the next one 9 s after it, until a call fails or the dialog closes.
    QCoro::Task<> loadData();

private:
    void showRecords();
    // The millisecond time of the engine's counters of a record.
    static qint64 sampleTime(const SdkVerySyncOtherCompletionData &record);
    void measure(SdkVerySyncOtherCompletionData &record);

    SdkVerySyncListItem m_item;
    QList<SdkVerySyncOtherCompletionData> m_records;
    SyncRateMeter m_rates;
    QVBoxLayout *m_table;
    int m_refreshes = 0;
};
