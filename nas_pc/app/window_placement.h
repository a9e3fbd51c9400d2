#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>

class QWidget;

// Where the window opens, and what of it outlives a run. The first time it
// opens at 1280 × 800, or at the largest size that fits the screen's available
// area, centred on that area; later at the size and position it had when it
// was last left (normal size, if it was maximised then), and maximised again
// as it is first shown if it was. Kept in an INI file of its own, written a
// moment after each change, so that a crash keeps it too.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kFirstSize{1280, 800};
    // How long the window stays unchanged before it is written: a drag writes once.
    static constexpr std::chrono::milliseconds kSaveDelay{1000};

    // Places `window`, which is not shown yet and has its minimum size, and
    // from now on remembers it in `file` after each change, and whenever it
    // is closed or the application quits.
    WindowPlacement(QWidget *window, const QString &file);

    // "window.ini" in the application's configuration folder.
    static QString defaultFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save() const;
    void saveSoon();

    QWidget *m_window;
    QString m_file;
    bool m_maximiseWhenShown = false;
    quint64 m_changes = 0;
};

// The first run's geometry in a screen's available area: kFirstSize, or the
// largest size that fits, never below `minimum`; centred, with its top left
// corner inside the area.
QRect firstWindowGeometry(const QRect &available, QSize minimum);
