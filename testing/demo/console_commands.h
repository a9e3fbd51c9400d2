#pragma once

#include "testing/device/device_content.h"

#include <QList>
#include <QObject>
#include <QTextStream>

namespace fixture {
class FakeNas;
}

// Reads commands from standard input, one per line, and acts on the fake NAS:
// decide the latest QR code, plug or unplug the USB drives, push a USB event,
// or end a cloud-drive login as the browser would.
class ConsoleCommands : public QObject
{
    Q_OBJECT

public:
    ConsoleCommands(fixture::FakeNas &nas, QString approvingPhone, QObject *parent = nullptr);

    static QString help();

private:
    void readInput();
    void run(const QString &line);
    // "plug" or "unplug": changes the drives and tells the listening clients.
    void switchUsb(const QString &argument);

    fixture::FakeNas &m_nas;
    QString m_approvingPhone;
    QByteArray m_pending;
    QList<fixture::UsbDrive> m_unplugged;
    QTextStream m_out;
};
