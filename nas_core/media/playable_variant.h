#pragma once

// The device records that the players open travel as QVariants (the lists of
// the pages hold their own record types); this finds the playable one inside.
#include "nas_sdk/struct/playable_item.h"

#include <QVariant>

namespace media {

template<class T>
const T *variantItem(const QVariant &item)
{
    return item.metaType() == QMetaType::fromType<T>() ? static_cast<const T *>(item.constData()) : nullptr;
}

// The PlayableItem that `item` holds (a file, search hit, recycle-bin or share
// entry, favourite, photo, history entry or picture, chat-robot message);
// nullptr for any other value. Points into `item`.
const PlayableItem *playableOf(const QVariant &item);

} // namespace media
