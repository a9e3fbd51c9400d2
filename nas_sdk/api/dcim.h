#pragma once

// The device's photo album.
#include "nas_sdk/struct/photo_album.h"

#include <qcoro/qcorotask.h>

#include <optional>

class NasDcim
{
public:
    // ftype "ALL", "PIC" or "VIDEO"; model "ALL" for every device; the whole
    // album unless size is given.
    static QCoro::Task<SdkResponse<SdkPhotoAlbum>> getAlbumSlimAll(QString ftype, QString model,
                                                                    std::optional<qint64> size = std::nullopt);
};
