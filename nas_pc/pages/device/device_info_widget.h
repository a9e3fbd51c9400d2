#pragma once

#include "nas_pc/pages/device/storage_pie_chart.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class CircularPercentIndicator;
class DeviceSdk;
class LoadAssetImage;
class QLabel;
class QStackedWidget;
class QToolButton;
class SdkUserInfo;
class SdkUserMemberInfo;

// The slices of the storage chart: one per member using at least 1 MB, in
// list order, then the remaining space when there are members at all.
QList<SalesData> storageSlices(const QList<SdkUserMemberInfo> &members, const std::optional<SdkUserInfo> &user);

// The first tab of the device manager: model, picture, serial, registration
// time and uptime, the storage figures, the storage chart per member, the five
// load gauges, and power off, restart and clear cache.
class DeviceInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceInfoWidget(DeviceSdk &sdk, QWidget *parent = nullptr);

    QLabel *modelLabel() const { return m_model; }
    QLabel *serialValue() const { return m_serial; }
    QLabel *uptimeValue() const { return m_uptime; }
    QLabel *diskStatusValue() const { return m_diskStatus; }
    QLabel *usageLine() const { return m_usage; }
    QLabel *freeLine() const { return m_free; }
    QLabel *totalLine() const { return m_total; }
    StoragePieChart *chart() const { return m_chart; }
    QList<CircularPercentIndicator *> gauges() const { return m_gauges; }
    QToolButton *powerOffButton() const { return m_powerOff; }
    QToolButton *restartButton() const { return m_restart; }
    QToolButton *clearCacheButton() const { return m_clearCache; }

    // The picture of a model by its flags: "mine/flash" for K7, then the Orvin pictures.
    static QString deviceImage(bool k7, bool orvin1, bool orvin1Pro);

private:
    QWidget *buildSummary();
    QWidget *buildActions();
    QWidget *buildPerformancePanel();
    void showStatus();
    void showStorage();
    void showPerformance();
    QCoro::Task<> powerOff();
    QCoro::Task<> restart();
    QCoro::Task<> clearCache();

    DeviceSdk &m_sdk;
    QLabel *m_model;
    LoadAssetImage *m_picture;
    QLabel *m_serial;
    QLabel *m_registered;
    QLabel *m_uptime;
    QLabel *m_usage;
    QLabel *m_diskStatus;
    QLabel *m_free;
    QLabel *m_total;
    QToolButton *m_powerOff;
    QToolButton *m_restart;
    QToolButton *m_clearCache;
    StoragePieChart *m_chart;
    QStackedWidget *m_performance;
    QList<CircularPercentIndicator *> m_gauges;
    QList<QLabel *> m_gaugeValues;
    QList<QLabel *> m_gaugeLabels;
};
