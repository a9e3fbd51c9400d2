/*
 * Writes a capture time into a JPEG as a small Exif segment and reads one back. Writing builds a
 * big-endian TIFF block with fixed offsets and inserts it behind the start marker. Reading walks
 * the JPEG segments to the first Exif block, then follows TIFF offsets from the first directory to
 * the Exif directory and its date. Malformed input ends in an empty string, because the reads that
 * follow offsets are bounds-checked.
 */
#include "testing/device/exif_date.h"

#include <QtEndian>

#include <optional>

namespace fixture {

namespace {

constexpr quint16 exifPointerTag = 0x8769;
constexpr quint16 dateTimeOriginalTag = 0x9003;
constexpr quint16 dateTimeTag = 0x0132;
constexpr quint16 asciiType = 2;
constexpr quint16 longType = 4;

void appendBig16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

void appendBig32(QByteArray &bytes, quint32 value)
{
    appendBig16(bytes, quint16(value >> 16));
    appendBig16(bytes, quint16(value & 0xFFFF));
}

// A TIFF structure read in its own byte order, every read bounds-checked.
class TiffReader
{
public:
    // Keeps a view, so the bytes must outlive the reader. Offsets count from the start of the TIFF
    // block, and anything that does not begin with "II" is read as big-endian.
    explicit TiffReader(QByteArrayView tiff) : m_tiff(tiff), m_little(tiff.startsWith("II")) {}

    std::optional<quint16> u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_tiff.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }

    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_tiff.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // The offset of the value of `tag` in the directory at `ifd`, with its count.
    std::optional<std::pair<qsizetype, quint32>> find(qsizetype ifd, quint16 tag) const
    {
        const auto count = u16(ifd);
        if (!count)
            return std::nullopt;
        for (int i = 0; i < *count; ++i) {
            // A directory is a two-byte count followed by entries of 12 bytes: tag, type, count,
            // then value or offset. An entry beyond the end reads as nullopt, which never equals
            // the tag, so an inflated count just ends without a match.
            const qsizetype entry = ifd + 2 + i * 12;
            if (u16(entry) != tag)
                continue;
            const auto values = u32(entry + 4);
            if (!values)
                return std::nullopt;
            // Values of up to four bytes sit in the entry itself, longer ones behind an offset.
            // The test compares the count, not a byte size, which fits what is looked up here: a
            // single four-byte pointer, and text with one byte per character. A 20-byte date
            // therefore goes through the offset.
            if (*values <= 4)
                return std::pair{entry + 8, *values};
            const auto offset = u32(entry + 8);
            if (!offset)
                return std::nullopt;
            return std::pair{qsizetype(*offset), *values};
        }
        return std::nullopt;
    }

    QString text(std::pair<qsizetype, quint32> value) const
    {
        const auto [at, count] = value;
        if (at < 0 || at + qsizetype(count) > m_tiff.size())
            return {};
        // Cuts at the first NUL, so the 20 stored bytes of a date become its 19 characters.
        return QString::fromLatin1(m_tiff.sliced(at, count)).section(QChar(0), 0, 0);
    }

private:
    QByteArrayView m_tiff;
    bool m_little;
};

QString exifDateFromTiff(QByteArrayView tiff)
{
    const TiffReader reader(tiff);
    // Bytes 4 to 7 of the TIFF header hold the offset of the first directory.
    const auto ifd0 = reader.u32(4);
    if (!ifd0)
        return {};
    QString taken;
    if (const auto pointer = reader.find(qsizetype(*ifd0), exifPointerTag)) {
        if (const auto exifIfd = reader.u32(pointer->first)) {
            if (const auto original = reader.find(qsizetype(*exifIfd), dateTimeOriginalTag))
                taken = reader.text(*original);
        }
    }
    // DateTime steps in only when no original date text was found. An original that is present but
    // unparsable is not replaced, and the result is empty.
    if (taken.isEmpty()) {
        if (const auto changed = reader.find(qsizetype(*ifd0), dateTimeTag))
            taken = reader.text(*changed);
    }
    // "YYYY:MM:DD HH:MM:SS" as the device lists times.
    const QDateTime time = QDateTime::fromString(taken, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    // "2024:05:06 07:08:09" comes out as "2024-05-06 07:08:09"; text that is no real date gives an
    // empty string.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

QByteArray withExifDate(const QByteArray &jpeg, const QDateTime &taken)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    // The terminating NUL is part of the stored text and of its count, which makes 20 bytes.
    const QByteArray date = taken.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1() + '\0';
    // Big-endian TIFF: IFD0 with the pointer to the Exif directory, which
    // holds DateTimeOriginal, its text right behind it.
    constexpr quint32 exifIfd = 8 + 2 + 12 + 4;
    // The sums are header 8, entry count 2, one entry 12 and next-directory offset 4, so the Exif
    // directory starts at 26 and the date at 44. Adding an entry or changing the write order below
    // means changing these too.
    constexpr quint32 dateAt = exifIfd + 2 + 12 + 4;
    // The explicit length is needed because the literal contains a NUL; the same goes for the Exif
    // prefix below.
    QByteArray tiff("MM\0\x2A", 4);
    appendBig32(tiff, 8);
    appendBig16(tiff, 1);
    appendBig16(tiff, exifPointerTag);
    appendBig16(tiff, longType);
    appendBig32(tiff, 1);
    appendBig32(tiff, exifIfd);
    // A zero offset says that no further directory follows.
    appendBig32(tiff, 0);
    appendBig16(tiff, 1);
    appendBig16(tiff, dateTimeOriginalTag);
    appendBig16(tiff, asciiType);
    appendBig32(tiff, quint32(date.size()));
    appendBig32(tiff, dateAt);
    appendBig32(tiff, 0);
    tiff.append(date);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The length field counts its own two bytes but not the marker: 64 bytes of TIFF and the
    // 6-byte prefix make 70, so 72 is written.
    appendBig16(segment, quint16(payload.size() + 2));
    // An Exif block already in the picture stays behind the new one, and exifDate() reads the
    // first it meets.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

QString exifDate(const QByteArray &jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return {};
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA || marker == 0xD9) // the picture data starts: no more headers
            return {};
        const qsizetype length = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(jpeg.constData() + at + 2));
        // A length below 2 could not even cover its own field, and one past the end would make the
        // view below overrun the picture.
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        const QByteArrayView segment(jpeg.constData() + at + 4, length - 2);
        // The same marker can carry other data, so the prefix decides; segments without it are
        // skipped.
        if (marker == 0xE1 && segment.startsWith(QByteArrayView("Exif\0\0", 6)))
            return exifDateFromTiff(segment.sliced(6));
        // Steps over the marker and the counted length: a segment at 2 with length 72 is followed
        // by one at 76.
        at += 2 + length;
    }
    return {};
}

} // namespace fixture
