#pragma once

// Models of the device's stream-merging (m3u8) service, read without envelope.
#include "nas_sdk/struct/object.h"

#include <QList>

// One captured stream.
class SdkM3u8Item : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString source() const { return getString("source"); }
    // The target file on the device, URI-component encoded, without the leading "/".
    QString dest() const { return getString("dest"); }
    // "pending", "start", "stop", "complete" (active); "done", "error" (finished).
    QString status() const { return getString("status"); }
    qint64 hadcount() const { return getInt("hadcount"); }
    qint64 totalcount() const { return getInt("totalcount"); }
    qint64 duration() const { return getInt("duration"); }
    const Json &bitrate() const { return getList("bitrate"); }

    // Every element, in order; throws JsonTypeError for one that is not an object.
    static QList<SdkM3u8Item> getResultsList(const Json &json);
};

// The whole reply body of the service.
class SdkM3u8Data : public SdkObject
{
public:
    SdkM3u8Data() = default;
    // Reads "results" at once: throws JsonTypeError for an element that is not an object.
    explicit SdkM3u8Data(Json json);

    QString status() const { return getString("status"); } // "success" when done
    const QList<SdkM3u8Item> &results() const { return m_results; }

private:
    QList<SdkM3u8Item> m_results;
};
