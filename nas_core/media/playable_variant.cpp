/*
 * Finds the playable record inside a QVariant by testing its type against a fixed list of record
 * types.
 */
#include "nas_core/media/playable_variant.h"

#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/misc.h"
#include "nas_sdk/struct/photo.h"
#include "nas_sdk/struct/wx_msg.h"

namespace media {

// Each test needs the exact stored type, so at most one matches and the order does not matter; a
// new record type needs its own test. Casting to the concrete type first lets the compiler convert
// the pointer to its PlayableItem base correctly.
const PlayableItem *playableOf(const QVariant &item)
{
    if (const auto *file = variantItem<SdkFileItem>(item))
        return file;
    if (const auto *hit = variantItem<SdkSearchFileItem>(item))
        return hit;
    if (const auto *recycled = variantItem<SdkRecycleAllItem>(item))
        return recycled;
    if (const auto *shared = variantItem<SdkShareListItem>(item))
        return shared;
    if (const auto *shortcut = variantItem<SdkShortcutItem>(item))
        return shortcut;
    if (const auto *photo = variantItem<SdkPhotoRemote>(item))
        return photo;
    if (const auto *history = variantItem<SdkRecentHistoryItem>(item))
        return history;
    if (const auto *picture = variantItem<SdkRecentHistoryPicture>(item))
        return picture;
    if (const auto *message = variantItem<SdkWxMsgListItem>(item))
        return message;
    return nullptr;
}

} // namespace media
