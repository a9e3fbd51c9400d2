#pragma once

// What the screenshot programs share: waiting for replies and fade-ins, and
// writing a window into PNG files at the window's minimum size and at a
// large desktop size.
#include <QDir>
#include <QEventLoop>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <iostream>

// The folder the PNG files go to: the first argument, else "screenshots"; made when missing.
inline QString shotFolder(int argc, char **argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    return folder;
}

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

// The window's minimum size first: the windows are left at it.
inline const QList<QSize> &shotSizes()
{
    static const QList<QSize> sizes{{1080, 720}, {1600, 1000}};
    return sizes;
}

// Writes `window` at every size of shotSizes() into
// folder/<name>_<width>x<height>_<language>.png and leaves it at the first size.
inline bool saveShots(QWidget &window, const QString &folder, const QString &name, const QString &language)
{
    bool saved = true;
    for (const QSize &size : shotSizes()) {
        window.resize(size);
        const QString file = QStringLiteral("%1/%2_%3x%4_%5.png")
                                 .arg(folder, name)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(language);
        saved = save(window, file) && saved;
    }
    window.resize(shotSizes().front());
    settle(100);
    return saved;
}
