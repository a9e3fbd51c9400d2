#pragma once

#include "nas_sdk/struct/file_types.h"

#include <QFrame>
#include <QString>
#include <qcoro/qcorotask.h>

class MyButton;
class QLabel;
class QProgressBar;
class TaskFileOptSdk;

// The progress of a device copy, move or delete (shown under the tag "copy"):
// follows the figures that the operation's polling writes into the
// TaskFileOptSdk of the service locator. Cancel asks the device to cancel the
// task and leaves the dialog to the polling, which closes it once the device
// reports the task cancelled; the background button closes it and ends the
// polling.
class DialogFileOptWidget : public QFrame
{
    Q_OBJECT

public:
    DialogFileOptWidget(QString title, QString taskId, QWidget *parent = nullptr);

    // Shows the dialog, replacing one that is open.
    static void show(const QString &title, const QString &taskId);

    // The file count line: files done for a move, files left otherwise.
    static QString countText(FileOptType type, int count);
    // The rate line from a rate in KB/s; empty for a delete.
    static QString rateText(FileOptType type, double rateKilo);

    const QString &taskId() const { return m_taskId; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *countLabel() const { return m_count; }
    QLabel *rateLabel() const { return m_rate; }
    QProgressBar *progressBar() const { return m_progress; }
    MyButton *cancelButton() const { return m_cancel; }
    MyButton *backgroundButton() const { return m_background; }

private:
    FileOptType operationType() const;
    void showFigures();
    QCoro::Task<> cancelTask();
    void runInBackground();

    QString m_title;
    QString m_taskId;
    TaskFileOptSdk *m_sdk;
    QLabel *m_heading;
    QLabel *m_count;
    QLabel *m_rate;
    QProgressBar *m_progress;
    MyButton *m_cancel;
    MyButton *m_background;
};
