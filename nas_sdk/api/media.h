#pragma once

// Media playback on the device: the qualities of a file and the end of a play.
#include "nas_sdk/struct/photo.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

class NasMedia
{
public:
    // playInfoPath: PlayableItem::playInfoPath(). A failed reply of the device,
    // a device that cannot be reached and a reply that is not play information
    // give status false (with the device's or the local code in msg).
    static QCoro::Task<SdkResponse<SdkPlayInfo>> getPlayInfo(QString playInfoPath);
    // stopPath: PlayableItem::stopPath(). Status true exactly for HTTP 200, the
    // body's bytes as data; fails with the transport error.
    static QCoro::Task<SdkResponse<QByteArray>> stop(QString stopPath);
};
