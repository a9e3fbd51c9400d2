#pragma once

// The controller of the favourites page: the user's favourites (the
// device's shortcuts) as rows of device entries.
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/misc.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class FavoriteSdk : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Replaces the list with the device's favourites; false (the list kept)
    // when the device refused. Documents with a local copy are marked so.
    QCoro::Task<bool> getFavoriteList();
    // Removes one favourite on the device and from the list, toasting the outcome.
    QCoro::Task<bool> removeFavorite(SdkFileItem row);

    // A favourite as a device entry: its owner is also its "uname".
    static SdkFileItem rowOf(const SdkShortcutItem &shortcut);

    ObservableList<SdkFileItem> favorites;
};
