#pragma once

// The player's white control icons, drawn here.
#include <QIcon>

enum class VideoIcon { play, pause, previous, next, volume, volumeLow, muted, fullScreen, leaveFullScreen, back, bigPlay };

QIcon videoIcon(VideoIcon kind, int size = 24);
