#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts the upload connection's reply bytes into lines. A line may arrive in
// any number of chunks: the bytes after the last CR LF wait for the rest,
// unless they already form a whole JSON object or the word "end" (a device
// may leave its last line without CR LF). Lines are cut before decoding, so a
// character split between chunks stays whole. Each byte is looked at once as
// it arrives: an unfinished line is decoded only when its braces have closed,
// never again for every chunk. A line longer than maxPendingBytes is dropped,
// up to its CR LF.
class ReplyLineSplitter
{
public:
    static constexpr qsizetype maxPendingBytes = 1024 * 1024;

    // The lines completed by this chunk, in order, without their CR LF; empty
    // lines carry nothing and are left out.
    QList<QByteArray> feed(QByteArrayView chunk);
    void clear();

private:
    // What the unfinished line's bytes seen so far say about it.
    struct Shape
    {
        qsizetype contentStart = -1; // first byte that is not white space
        qsizetype contentEnd = 0;    // after the last byte that is not white space
        int depth = 0;               // of braces and brackets outside strings
        bool inString = false;
        bool escaped = false;
        bool closed = false;      // an object opened and closed again
        bool notAnObject = false; // anything but white space around one object
        bool undecodable = false; // closed, and found not to be JSON
    };

    void append(QByteArrayView piece);
    void take(char byte, qsizetype at);
    // Whether the unfinished line already is a whole line without its CR LF.
    bool pendingIsWhole();
    void endLine(QList<QByteArray> &lines, qsizetype length);

    QByteArray m_pending;
    Shape m_shape;
    bool m_skipping = false; // dropping an overlong line up to its CR LF
    bool m_lastWasCr = false;
};

// Whether the line is the device's final "end", in any letter case.
bool isEndLine(QByteArrayView line);
