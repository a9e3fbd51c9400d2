#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class DeviceSdk;
class QAbstractButton;
class QLabel;
class QToolButton;

// The fourth tab of the device manager: the indicator-light and fan switches
// and the disk-sleep menu. The controls show what the device last reported;
// operating one asks the device and reloads its answer.
class HardwareSettingWidget : public QWidget
{
    Q_OBJECT

public:
    struct SleepOption
    {
        int minutes;
        QString title;
    };
    // The five menu entries in order: 30 minutes, 1 hour, 2 hours, never, automatic.
    static QList<SleepOption> sleepOptions();
    // The text of the device's disk-sleep value; "" for a value without one.
    static QString sleepText(qint64 minutes);

    explicit HardwareSettingWidget(DeviceSdk &sdk, QWidget *parent = nullptr);

    QAbstractButton *lightSwitch() const { return m_light; }
    QAbstractButton *fanSwitch() const { return m_fan; }
    QToolButton *sleepButton() const { return m_sleepButton; }
    QLabel *sleepCaption() const { return m_sleepCaption; }
    // Opens the disk-sleep menu under its button.
    void openSleepMenu();

private:
    QWidget *card(const QString &picture, QWidget *control, QLabel *caption);
    void showUnitStatus();

    DeviceSdk &m_sdk;
    QAbstractButton *m_light;
    QAbstractButton *m_fan;
    QToolButton *m_sleepButton;
    QLabel *m_lightCaption;
    QLabel *m_fanCaption;
    QLabel *m_sleepCaption;
};
