#pragma once

// The viewer's file actions that need dialogs or the file browser's flows:
// delete, copy, move, rename, download, details and favourite of one item.
#include "nas_core/utils/file_action.h"
#include "nas_pc/pages/preview/player_item.h"

#include <qcoro/qcorotask.h>

class PlayerSdk;

QCoro::Task<> runPlayerAction(PlayerSdk &player, FileActionType type, PlayerItem item);

// The download request of an item: a live photo's motion video; a chat-robot
// message's file under the signed-in user's space.
struct DownloadItem;
DownloadItem playerDownloadItem(const PlayerItem &item);
