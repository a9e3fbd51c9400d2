/*
 * Received bytes collect in one pending buffer while a small state machine notes whether they form
 * a single JSON object, so a line can be handed out at its CR LF or as soon as it is whole. feed()
 * cuts at each CR LF, append() stores a piece and runs take() on its bytes, and endLine() delivers
 * the line and resets buffer, shape and flags together. State carries over between calls, so
 * chunks must be fed in the order received.
 */
#include "nas_sdk/download/service/reply_line_splitter.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/json.h"

namespace {

bool isSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

} // namespace

bool isEndLine(QByteArrayView line)
{
    return line.trimmed().compare("end", Qt::CaseInsensitive) == 0;
}

void ReplyLineSplitter::clear()
{
    m_pending.clear();
    m_shape = {};
    m_skipping = false;
    m_lastWasCr = false;
}

QList<QByteArray> ReplyLineSplitter::feed(QByteArrayView chunk)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    // A CR at the end of the last chunk and a LF at the start of this one.
    if (m_lastWasCr && chunk.startsWith('\n')) {
        // The CR is already the buffer's last byte and is cut off here: "ab\r" followed by "\n"
        // gives length 2 and the line "ab". While skipping, the buffer is empty and the length is
        // -1, which endLine() then ignores.
        endLine(lines, m_pending.size() - 1);
        from = 1;
    }
    while (from < chunk.size()) {
        const qsizetype lineEnd = chunk.indexOf("\r\n", from);
        const QByteArrayView piece = chunk.sliced(from, (lineEnd < 0 ? chunk.size() : lineEnd) - from);
        append(piece);
        if (lineEnd < 0)
            break;
        endLine(lines, m_pending.size());
        from = lineEnd + 2;
    }
    // If the CR LF of a line handed out here arrives later, it ends an empty line, which is left
    // out.
    if (!m_skipping && pendingIsWhole()) {
        lines.append(m_pending);
        clear();
    }
    return lines;
}

void ReplyLineSplitter::append(QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    // Noted even while skipping, so that a CR LF split between two chunks still ends the dropped
    // line.
    m_lastWasCr = piece.back() == '\r';
    if (m_skipping)
        return;
    if (m_pending.size() + piece.size() > maxPendingBytes) {
        Log::e(QStringLiteral("upload reply line too long, dropped after ") + QString::number(m_pending.size()));
        m_pending.clear();
        m_shape = {};
        m_skipping = true;
        return;
    }
    qsizetype at = m_pending.size();
    m_pending.append(piece);
    for (const char byte : piece)
        take(byte, at++);
}

void ReplyLineSplitter::take(char byte, qsizetype at)
{
    Shape &shape = m_shape;
    const bool space = isSpace(byte);
    // The content bounds are kept even after the line is ruled out as an object, because "end" is
    // recognised by its length of 3.
    if (!space) {
        if (shape.contentStart < 0)
            shape.contentStart = at;
        shape.contentEnd = at + 1;
    }
    if (shape.notAnObject)
        return;
    if (shape.closed) {
        shape.notAnObject = !space;
        return;
    }
    if (shape.inString) {
        if (shape.escaped)
            shape.escaped = false;
        else if (byte == '\\')
            shape.escaped = true;
        else if (byte == '"')
            shape.inString = false;
        return;
    }
    if (space)
        return;
    if (shape.depth == 0 && byte != '{') {
        shape.notAnObject = true;
        return;
    }
    switch (byte) {
    case '"':
        shape.inString = true;
        break;
    case '{':
    case '[':
        ++shape.depth;
        break;
    case '}':
    case ']':
        // Bracket kinds are not matched here: "{]" also counts as closed, and the parse in
        // pendingIsWhole() rejects it.
        shape.closed = --shape.depth == 0;
        break;
    default:
        break;
    }
}

bool ReplyLineSplitter::pendingIsWhole()
{
    Shape &shape = m_shape;
    if (shape.contentStart < 0)
        return false;
    if (shape.contentEnd - shape.contentStart == 3 && isEndLine(QByteArrayView(m_pending).sliced(shape.contentStart, 3)))
        return true;
    if (!shape.closed || shape.notAnObject || shape.undecodable)
        return false;
    // Decoded once: white space that follows cannot make it JSON.
    shape.undecodable = !Json::parse(m_pending.begin(), m_pending.end(), nullptr, false).is_object();
    return !shape.undecodable;
}

void ReplyLineSplitter::endLine(QList<QByteArray> &lines, qsizetype length)
{
    if (!m_skipping && length > 0)
        lines.append(m_pending.first(length));
    clear();
}
