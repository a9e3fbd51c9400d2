#pragma once

#include <QList>
#include <QWidget>

class DeviceSdk;
class DiskRepository;
class QGridLayout;
class QLabel;
class SdkDiskInfo;

// The third tab of the device manager: the state of the storage as a whole
// (that of its worst disk), the capacity, one card per disk, the self-test
// text and the expansion scheme with the available and used disk slots.
class StorageManagerWidget : public QWidget
{
    Q_OBJECT

public:
    StorageManagerWidget(DeviceSdk &sdk, DiskRepository &disks, QWidget *parent = nullptr);

    // The word of the worst status among `disks` ("Normal" without disks or
    // for a status without a word of its own).
    static QString storageState(const QList<SdkDiskInfo> &disks);

    QLabel *stateValue() const { return m_state; }
    QLabel *capacityLine() const { return m_capacity; }
    QLabel *slotsLine() const { return m_slots; }
    QGridLayout *diskGrid() const { return m_cards; }

private:
    void showStorage();
    QWidget *diskCard(const SdkDiskInfo &disk, const QString &state);

    DeviceSdk &m_sdk;
    DiskRepository &m_disks;
    QLabel *m_stateTitle;
    QLabel *m_state;
    QLabel *m_capacity;
    QLabel *m_usageTitle;
    QGridLayout *m_cards;
    QLabel *m_smartTitle;
    QLabel *m_smartText;
    QLabel *m_schemeTitle;
    QLabel *m_slots;
    QLabel *m_modesTitle;
    QLabel *m_schemeText;
};
