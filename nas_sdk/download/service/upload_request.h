#pragma once

// The bytes that the upload connection writes by hand: the request head of the
// one long multipart POST, the head of each file part and the closing boundary.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace upload_request {

// The multipart boundary, spelled as the device expects it.
inline constexpr char boundary[] = "jahmqkiggiwepeb";
// "yyyy-MM-dd HH:mm:ss", local time.
inline constexpr char createTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// "POST /hollvue/fs/uploadMulti?uuid=...&sid=...&nas=... HTTP/1.1", the Host and
// Content-Type lines and the blank line; no length, no transfer coding.
QByteArray requestHead(qint64 uuidMs, const QString &sid, const QString &nas, const QByteArray &host);

struct Part
{
    qint64 uniq = 0;
    QString dst; // device path; backslashes are sent as slashes
    qint64 start = 0;
    qint64 size = 0; // the whole file's
    std::optional<QDateTime> createTime;
};

// The boundary line and the part's header lines up to the blank line that ends
// them; nothing when the path holds a line break and so cannot be a header line.
std::optional<QByteArray> partHead(const Part &part);

QByteArray closingBoundary();

// Whether text can be written as (part of) a header line.
bool isHeaderSafe(QStringView text);

} // namespace upload_request
