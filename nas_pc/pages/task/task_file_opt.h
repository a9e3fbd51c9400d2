#pragma once

// The transfer page's fourth tab: the file operations that run on the device
// itself, as the file-operation poller last read them, each with a cancel
// button (extractions cannot be cancelled).
#include <QScrollArea>

class TaskFileOptSdk;
class SdkFormattingInfo;

class TaskFileOpt : public QScrollArea
{
    Q_OBJECT

public:
    explicit TaskFileOpt(TaskFileOptSdk &sdk, QWidget *parent = nullptr);

    // Asks, then cancels the operation on the device; a refused cancellation
    // keeps its row and says why.
    void cancel(const QString &taskId);

private:
    void rebuild();
    QWidget *newRow(const SdkFormattingInfo &operation);

    TaskFileOptSdk &m_sdk;
    QWidget *m_rows;
};
