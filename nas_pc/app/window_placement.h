#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// Where the window opens, and what of it outlives a run. The first time it
// opens at 1280 × 800, or at the largest size that fits the screen's available
// area, centred on that area; later at the size and position it had when it
// was last closed (normal size, if it was maximised then), and maximised again
// as it is first shown if it was. Kept in an INI file of its own.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kFirstSize{1280, 800};

    // Places `window`, which is not shown yet and has its minimum size, and
    // from now on remembers it in `file` whenever it is closed or the
    // application quits.
    WindowPlacement(QWidget *window, const QString &file);

    // "window.ini" in the application's configuration folder.
    static QString defaultFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save() const;

    QWidget *m_window;
    QString m_file;
    bool m_maximiseWhenShown = false;
};

// The first run's geometry in a screen's available area: kFirstSize, or the
// largest size that fits, never below `minimum`; centred, with its top left
// corner inside the area.
QRect firstWindowGeometry(const QRect &available, QSize minimum);
