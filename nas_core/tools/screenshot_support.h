#pragma once

// What the screenshot programs share: waiting for replies and fade-ins, and
// writing a window into a PNG file.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <iostream>

inline void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settles first; says on stderr when the file cannot be written.
inline bool save(QWidget &window, const QString &path)
{
    settle();
    if (window.grab().save(path))
        return true;
    std::cerr << "could not write " << path.toStdString() << "\n";
    return false;
}
