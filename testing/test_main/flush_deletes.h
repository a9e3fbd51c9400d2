#pragma once

#include <QCoreApplication>
#include <QEvent>

// Deletes the objects given to deleteLater() now, as a turn of the event loop would.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
