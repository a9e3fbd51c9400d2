#pragma once

#include "nas_sdk/log/log.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

// The buffered, rotating "latest.log" of one worker. Lines are written every
// 2 s, at once for warning and error lines, and when more than 2000 wait. At
// start and every 60 s a "latest.log" larger than 1 MiB is renamed after the
// present local time ("2024-05-06-07-08-09-123.log") and a new one begun.
// Lives on its worker's thread; its timers run on the current Clock.
class LogFileOutput : public QObject
{
public:
    static constexpr qint64 kMaxFileSize = 1048576;
    static constexpr int kMaxBufferedLines = 2000;

    explicit LogFileOutput(QString folder);
    // Writes what is still buffered.
    ~LogFileOutput() override;

    void start();
    void write(LogLevel level, const QString &line);
    void flush();
    void checkRotation();

    QString latestPath() const;

private:
    bool open();
    void reportError(const QString &what) const;

    QString m_folder;
    QFile m_file;
    QByteArray m_buffer;
    int m_bufferedLines = 0;
};
