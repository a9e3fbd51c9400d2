#pragma once

// The player's white control icons, drawn here.
#include <QIcon>

class QToolButton;
class QWidget;

enum class VideoIcon { play, pause, previous, next, volume, volumeLow, muted, fullScreen, leaveFullScreen, back, bigPlay };

QIcon videoIcon(VideoIcon kind, int size = 24);

// The white "✕" that closes the player's side panels and sheets.
QToolButton *newPanelCloseButton(QWidget *parent = nullptr);
