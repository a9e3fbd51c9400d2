#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The console side of one worker's logger. A line is written at once, except
// a batched one (a line written for every request), which waits with the
// others for the next batch: every 2 s, when more than 2000 wait, before the
// next line written at once, and when the output goes. So a request costs no
// console write of its own, and the console keeps the order of the lines.
// Lives on its worker's thread; its timer runs on the current Clock.
class LogConsoleOutput : public QObject
{
public:
    static constexpr int kMaxBatchedLines = 2000;

    LogConsoleOutput() = default;
    // Writes what is still batched.
    ~LogConsoleOutput() override;

    void start();

    void write(const QString &line, bool batched);
    void flush();

private:
    QByteArray m_batch;
    int m_batchedLines = 0;
};
