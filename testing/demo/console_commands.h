#pragma once

#include <QObject>
#include <QTextStream>

namespace fixture {
class FakeNas;
}

// Reads commands from standard input, one per line, and acts on the fake NAS:
// decide the latest QR code or push a USB event.
class ConsoleCommands : public QObject
{
    Q_OBJECT

public:
    ConsoleCommands(fixture::FakeNas &nas, QString approvingPhone, QObject *parent = nullptr);

    static QString help();

private:
    void readInput();
    void run(const QString &line);

    fixture::FakeNas &m_nas;
    QString m_approvingPhone;
    QByteArray m_pending;
    QTextStream m_out;
};
