#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

// The buffered, rotating "latest.log" of one worker. Buffered lines are written
// every 2 s, when more than 2000 wait, when a line asks for it and when the
// output goes. A file that has passed 1 MiB is renamed after the present local
// time ("2024-05-06-07-08-09-123.log", "-1", "-2"... added when that name is
// taken) and a new one begun: while lines are written, so that no file passes
// the limit by more than one line, and at start and every 60 s for growth from
// elsewhere. Only the newest kMaxRotatedFiles renamed files are kept.
// The folder and the files are the owner's alone.
// Lives on its worker's thread; its timers run on the current Clock.
class LogFileOutput : public QObject
{
public:
    static constexpr qint64 kMaxFileSize = 1048576;
    static constexpr int kMaxBufferedLines = 2000;
    static constexpr qsizetype kMaxRotatedFiles = 20;

    explicit LogFileOutput(QString folder);
    // Writes what is still buffered.
    ~LogFileOutput() override;

    // Creates `path` and its missing parents, each new one for the owner
    // alone, and takes the rights of group and others off `path` itself.
    static bool makeFolder(const QString &path);

    void start();
    // Adds `line`; with `atOnce` the buffer is written now.
    void write(const QString &line, bool atOnce);
    void flush();
    void checkRotation();

    QString latestPath() const;

private:
    bool open();
    bool rotate();
    void removeOldestRotated();
    QString rotatedPath() const;
    void reportError(const QString &what) const;

    QString m_folder;
    QFile m_file;
    QByteArray m_buffer;
    int m_bufferedLines = 0;
};
