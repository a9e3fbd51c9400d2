#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts the upload connection's reply bytes into lines. A line may arrive in
// any number of chunks: the bytes after the last CR LF wait for the rest,
// unless they already form a whole JSON object or the word "end" (a device
// may leave its last line without CR LF). Lines are cut before decoding, so a
// character split between chunks stays whole. An unfinished line longer than
// maxPendingBytes is dropped.
class ReplyLineSplitter
{
public:
    static constexpr qsizetype maxPendingBytes = 1024 * 1024;

    // The lines completed by this chunk, in order, without their CR LF; empty
    // lines carry nothing and are left out.
    QList<QByteArray> feed(QByteArrayView chunk);
    void clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};

// Whether the line is the device's final "end", in any letter case.
bool isEndLine(QByteArrayView line);
