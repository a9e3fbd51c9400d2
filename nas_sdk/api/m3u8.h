#pragma once

// The device's stream-merging service for HLS (m3u8) streams captured by the
// browser extension. Reached outside the device root through a client of its
// own: every transport failure and every status outside 2xx fails the call.
#include "nas_sdk/struct/m3u8.h"

#include <qcoro/qcorotask.h>

#include <QUrl>

class NasM3u8
{
public:
    static QCoro::Task<SdkM3u8Data> getSdkM3u8List();
    // action "start", "stop" or "close"; true when the service answered "success".
    static QCoro::Task<bool> setM3u8Status(QString action, QString source, QString dest);
    // Clears every stream in the state status.
    static QCoro::Task<bool> remove(QString status);

    // The current server + "/hlsvod/merge?sid=" + the signed-in session id.
    static QUrl mergeUrl();
};
