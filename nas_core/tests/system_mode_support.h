// What a platform theme in light or dark mode leaves before the application
// sets its look: its palette for the application, for the widget classes it
// colours apart and for the tool tips, and a style of its own.
#pragma once

#include <QApplication>
#include <QPalette>
#include <QToolTip>

inline QPalette systemPalette(bool dark)
{
    return dark ? QPalette(QColor(0xFF2B2D30), QColor(0xFF1E1F22)) : QPalette(QColor(0xFFEFEFEF), QColor(0xFFEFEFEF));
}

inline constexpr const char *kPlatformThemedClasses[] = {"QLabel", "QLineEdit", "QAbstractButton", "QTabBar", "QMenu"};

inline void systemInMode(bool dark)
{
    const QPalette palette = systemPalette(dark);
    qApp->setStyle(QStringLiteral("Windows"));
    QApplication::setPalette(palette);
    for (const char *className : kPlatformThemedClasses)
        QApplication::setPalette(palette, className);
    QToolTip::setPalette(palette);
}
