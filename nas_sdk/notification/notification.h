#pragma once

#include "nas_core/notification/eventbus.h"

#include <QString>

// Events of the page buses fired by the SDK and the shell. Other features
// declare their own events next to the code that fires them.

// The result of a QR sign-in: 0 signed in, 1 refused or failed.
struct LoginEvent : BusEvent
{
    explicit LoginEvent(int result)
        : result(result)
    {
    }
    int result;
};

// The device reported a USB change; `data` is the message's "data" text, never empty.
struct UsbChangedEvent : BusEvent
{
    explicit UsbChangedEvent(QString data)
        : data(std::move(data))
    {
    }
    QString data;
};

struct AppLocaleChangeEvent : BusEvent
{
};

struct NetworkChangeEvent : BusEvent
{
};

struct SwitchNetworkModeEvent : BusEvent
{
};

struct StopMusicPlayEvent : BusEvent
{
};

struct RefreshWxRobotEvent : BusEvent
{
};

// Asynchronous bus: the player saved the play position of a poster-wall film.
struct EventPosterWallRefresh : BusEvent
{
    explicit EventPosterWallRefresh(int position)
        : position(position)
    {
    }
    int position;
};

// Asynchronous bus: a file was added to the recently viewed history.
struct LatePageRefreshEvent : BusEvent
{
};
