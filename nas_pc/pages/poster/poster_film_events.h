#pragma once

// Events of the poster wall's film pages on the page bus.
#include "nas_core/notification/eventbus.h"

#include <QtGlobal>

// A film stopped being a favourite: an open favourites list drops it.
struct FilmCollectEvent : BusEvent
{
    explicit FilmCollectEvent(qint64 fileId) : fileId(fileId) {}
    qint64 fileId;
};
