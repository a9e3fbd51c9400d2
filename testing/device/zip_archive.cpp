/*
 * Writes and reads zip archives whose entries are stored without compression. The writer puts out
 * each local header with its content while collecting the central directory on the side, then
 * appends that directory and the end record. The reader goes the other way: from the end record to
 * the directory, and from each directory record to its content. One failed check discards the
 * whole result, including entries already read.
 */
#include "testing/device/zip_archive.h"

#include <QtEndian>

#include <array>

namespace fixture {

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint16 kUtf8Names = 0x0800;

// Table-driven CRC-32 in its reflected form: the table holds the effect of each byte value, built
// once on first use, and the register starts and ends inverted. Empty input gives 0.
quint32 crc32Of(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
        return values;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Does no bounds check, like read32: the caller makes sure the bytes exist.
quint16 read16(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<quint16>(in.constData() + at);
}

quint32 read32(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}

// The fields that the local header and the central record share.
void putEntryFields(QByteArray &out, const QByteArray &name, const ZipEntry &entry)
{
    put16(out, 20); // version needed: 2.0
    put16(out, kUtf8Names);
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, 0x21); // date 1980-01-01
    put32(out, crc32Of(entry.content));
    put32(out, quint32(entry.content.size()));
    put32(out, quint32(entry.content.size()));
    put16(out, quint16(name.size()));
    put16(out, 0); // extra
}

// Refuses absolute names, backslashes and "." or ".." pieces. An empty piece may only be the last
// one, so the folder "a/b/" passes while "a//b" does not.
bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    const QStringList pieces = name.split(u'/');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        if (pieces[i] == u".." || pieces[i] == u"." || (pieces[i].isEmpty() && !last))
            return false;
    }
    return true;
}

} // namespace

// One entry "a.txt" with 3 bytes gives 30 + 5 + 3 = 38 bytes, a directory record of 46 + 5 = 51 at
// offset 38, and the end record of 22 at 89: 111 bytes in all.
QByteArray writeZip(const QList<ZipEntry> &entries)
{
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        // Taken before the local header is written, as the directory record must point at that
        // header's first byte.
        const quint32 offset = quint32(out.size());
        put32(out, kLocalHeader);
        putEntryFields(out, name, entry);
        out.append(name);
        out.append(entry.content);

        put32(directory, kCentralHeader);
        put16(directory, 20); // made by
        putEntryFields(directory, name, entry);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }
    // Must be read before the directory is appended, or it would point past it.
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    put32(out, kEndOfDirectory);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

std::optional<QList<ZipEntry>> readZip(const QByteArray &archive)
{
    constexpr qsizetype kEndSize = 22;
    if (archive.size() < kEndSize)
        return std::nullopt;
    const qsizetype end = archive.size() - kEndSize; // archives without a comment
    // The end record is expected in exactly the last 22 bytes, so an archive with a trailing
    // comment fails here.
    if (read32(archive, end) != kEndOfDirectory)
        return std::nullopt;
    // A count of 0 skips the loop and returns an empty list, which differs from the nullopt of a
    // refused archive.
    const quint16 count = read16(archive, end + 10);
    qsizetype at = read32(archive, end + 16);
    QList<ZipEntry> entries;
    for (quint16 i = 0; i < count; ++i) {
        if (at + 46 > end || read32(archive, at) != kCentralHeader)
            return std::nullopt;
        const quint16 method = read16(archive, at + 10);
        const quint32 crc = read32(archive, at + 16);
        const quint32 size = read32(archive, at + 20);
        const quint16 nameSize = read16(archive, at + 28);
        const qsizetype skip = nameSize + read16(archive, at + 30) + read16(archive, at + 32);
        const quint32 local = read32(archive, at + 42);
        if (method != 0 || at + 46 + nameSize > end || local + 30 > quint64(end))
            return std::nullopt;
        const QString name = QString::fromUtf8(archive.mid(at + 46, nameSize));
        // The local header carries its own name and extra lengths, and the extra part may differ
        // from the directory's, so the content start is worked out from these. With the header at
        // 0, a 5-byte name and no extra, it is 35.
        const qsizetype data = local + 30 + read16(archive, local + 26) + read16(archive, local + 28);
        if (read32(archive, local) != kLocalHeader || !isSafeName(name) || data + qsizetype(size) > end)
            return std::nullopt;
        ZipEntry entry{name, archive.mid(data, size)};
        if (crc32Of(entry.content) != crc)
            return std::nullopt;
        entries.append(std::move(entry));
        // Steps over the fixed 46 bytes and the variable name, extra and comment parts to the next
        // record.
        at += 46 + skip;
    }
    return entries;
}

} // namespace fixture
