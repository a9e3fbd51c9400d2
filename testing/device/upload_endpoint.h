#pragma once

#include "testing/device/device_content.h"
#include "testing/device/device_state.h"
#include "testing/http/http_server.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace fixture {

// One file part as the upload endpoint received it.
struct UploadedPart
{
    QString fullPath;
    qint64 startPos = 0;
    qint64 fileSize = 0;
    qint64 uniq = 0;
    QString createTime;
    qint64 received = 0;    // bytes of the part's body stored so far
    bool confirmed = false; // answered with status true
};

// What the upload endpoint spoils. The HTTP faults of the path (status, answer,
// refuse, drop after headers) come from the server's fault table instead.
struct UploadFaults
{
    // The next connection is closed once this many bytes of its body have arrived.
    std::optional<qint64> dropAfterBytes;
    // The next connection takes every byte but never answers.
    bool stall = false;
    // Every part is refused with "MSG_DISK_WRITE_DISABLE".
    bool diskWriteDisabled = false;
    // Every part is stored, but its confirmation line names no job ("uniq" missing).
    bool confirmWithoutUniq = false;
    // A file name longer than this many UTF-8 bytes is refused with "MSG_FILENAME_TOO_LONG".
    int maxNameBytes = 255;
    // Bodies are read at most this fast (real time); none reads as fast as they come.
    std::optional<qint64> bytesPerSecond;
    // Each body stops being read once this many bytes have arrived; the connection stays open.
    std::optional<qint64> holdAfterBytes;
};

// The device's multi-file upload call, "POST /hollvue/fs/uploadMulti": one
// request without a length whose body is an open-ended multipart stream. Each
// part names its file (FullPath, in the session user's space), its start
// position, the whole file's size and the job id (Uniq), and carries the bytes
// from the start position to the end with no line break after them. The file
// is stored into the device content from the start position on (missing folders
// are made) and confirmed by one JSON line
// {"status","msg","uniq"}; after the closing boundary the line "end" follows
// and the device closes the connection.
class UploadEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr auto path = "/hollvue/fs/uploadMulti";

    UploadEndpoint(HttpServer &server, DeviceState &state, DeviceContent &content, QObject *parent = nullptr);

    UploadFaults &faults() { return m_faults; }
    // Every part received, in arrival order.
    const QList<UploadedPart> &parts() const { return m_parts; }
    int connectionCount() const { return m_connections; }
    // Body bytes received by every connection so far.
    qint64 bytesReceived() const { return m_bytesReceived; }
    void clear();

signals:
    // A connection has sent its request head.
    void connectionOpened();
    void partStored(const fixture::UploadedPart &part);
    void received(qint64 totalBytes);

private:
    friend class UploadStream;

    DeviceState &m_state;
    DeviceContent &m_content;
    UploadFaults m_faults;
    QList<UploadedPart> m_parts;
    int m_connections = 0;
    qint64 m_bytesReceived = 0;
};

} // namespace fixture
