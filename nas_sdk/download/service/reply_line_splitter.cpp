#include "nas_sdk/download/service/reply_line_splitter.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/json.h"

namespace {

bool isWholeJsonObject(QByteArrayView text)
{
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    return value.is_object();
}

} // namespace

bool isEndLine(QByteArrayView line)
{
    return line.trimmed().compare("end", Qt::CaseInsensitive) == 0;
}

QList<QByteArray> ReplyLineSplitter::feed(QByteArrayView chunk)
{
    m_pending.append(chunk);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf("\r\n"); end >= 0; end = m_pending.indexOf("\r\n", start)) {
        if (end > start)
            lines.append(m_pending.sliced(start, end - start));
        start = end + 2;
    }
    m_pending.remove(0, start);
    if (!m_pending.isEmpty() && (isEndLine(m_pending) || isWholeJsonObject(m_pending))) {
        lines.append(m_pending);
        m_pending.clear();
    } else if (m_pending.size() > maxPendingBytes) {
        Log::e(QStringLiteral("upload reply line too long, dropped: ") + QString::number(m_pending.size()));
        m_pending.clear();
    }
    return lines;
}
