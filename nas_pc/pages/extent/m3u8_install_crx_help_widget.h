#pragma once

// The browser extension's install help: a video tutorial and the four steps
// of installing the package by hand, on a scrolling card ("installCrx").
#include <QFrame>

class VideoPlayer;

class M3u8InstallCrxHelpWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("installCrx");

    explicit M3u8InstallCrxHelpWidget(QWidget *parent = nullptr);

    // Shows the help on the application window's host, once.
    static void show();

    VideoPlayer *player() const { return m_player; }

private:
    VideoPlayer *m_player;
};
