/*
 * Builds the text that frames files in one multipart POST: the request head is sent once, then a
 * part head before each file's bytes, and the closing boundary last. The functions keep no state
 * and send nothing themselves.
 */
#include "nas_sdk/download/service/upload_request.h"

#include <QUrl>

namespace upload_request {

QByteArray requestHead(qint64 uuidMs, const QString &sid, const QString &nas, const QByteArray &host)
{
    // The session keys are encoded so that no value can break the request line.
    return "POST /hollvue/fs/uploadMulti?uuid=" + QByteArray::number(uuidMs) + "&sid=" + QUrl::toPercentEncoding(sid)
           + "&nas=" + QUrl::toPercentEncoding(nas) + " HTTP/1.1\r\n" + "Host: " + host + "\r\n"
           + "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n\r\n";
}

std::optional<QByteArray> partHead(const Part &part)
{
    // Works on a copy with the slashes already turned, so the checked text is the text sent:
    // "a\b.jpg" goes out as "a/b.jpg".
    QString path = part.dst;
    path.replace(u'\\', u'/');
    if (!isHeaderSafe(path))
        return std::nullopt;
    QByteArray head = QByteArray("--") + boundary + "\r\n" + "Content-Disposition: form-data; name=\"file\"\r\n";
    if (part.createTime)
        head += "CreateTime: " + part.createTime->toString(QString::fromLatin1(createTimeFormat)).toUtf8() + "\r\n";
    head += "FullPath: " + path.toUtf8() + "\r\n";
    head += "StartPos: " + QByteArray::number(part.start) + "\r\n";
    head += "FileSize: " + QByteArray::number(part.size) + "\r\n";
    head += "Uniq: " + QByteArray::number(part.uniq) + "\r\n\r\n";
    return head;
}

QByteArray closingBoundary()
{
    // The two dashes after the boundary mark the end of the whole body; partHead writes only the
    // leading two.
    return QByteArray("--") + boundary + "--\r\n";
}

bool isHeaderSafe(QStringView text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

} // namespace upload_request
