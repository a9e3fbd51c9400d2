/*
 * Turns the media data of a file into panels of translated text, free of any widget. Each function
 * returns a list whose first string is the heading and whose others are label and value lines.
 * FilmMetaDataPage relies on that order when it builds its columns.
 */
#include "nas_pc/pages/poster/film_meta_lines.h"

#include "nas_core/utils/filesize.h"
#include "nas_pc/pages/poster/poster_film_rules.h"
#include "nas_poster/src/i18n/strings.h"

namespace poster {

namespace {

// Looked up at each call and not kept, so panels built after a language change come out in the new
// language.
const nas_poster::i18n::TranslationsMedia &labels()
{
    return nas_poster::i18n::t().media();
}

QString line(const QString &label, const QString &value)
{
    return label + QStringLiteral("  ") + value;
}

} // namespace

// The counts are passed in because the format record describes the container, not its streams. The
// size is read as a number of bytes and shown through filesize.
QStringList generalLines(const SdkMetaFormat &format, int videoCount, int audioCount, const QString &extension)
{
    const auto &l = labels();
    return {l.general(),
            line(l.videoCount(), QString::number(videoCount)),
            line(l.audioCount(), QString::number(audioCount)),
            line(l.fileExtension(), extension),
            line(l.format(), format.format_name()),
            line(l.fileSize(), filesize(format.getInt("size"))),
            line(l.bitRate(), formatBitRate(format.bit_rate()))};
}

QStringList videoLines(const SdkMetaSteamsItem &video, const SdkMetaFormat &format, const QStringList &hdrFormats)
{
    const auto &l = labels();
    QStringList lines{l.video(), line(l.format(), video.codec_name()), line(l.formatLevel(), QString::number(video.level()))};
    // This line appears only when there are HDR formats, so the number of lines varies and a
    // reader can't find a value by a fixed position. Several formats are joined by a comma without
    // a space.
    if (!hdrFormats.isEmpty())
        lines.append(line(l.hdrFormat(), hdrFormats.join(u',')));
    // Duration and bit rate come from the container, not the video stream, so the rate equals the
    // one in the general panel.
    lines += {line(l.duration(), formatDuration(format.duration())),
              line(l.width(), QString::number(video.width())),
              line(l.height(), QString::number(video.height())),
              line(l.bitRate(), formatBitRate(format.bit_rate())),
              line(l.colorSpace(), video.color_space()),
              line(l.bitDepth(), video.bits_per_raw_sample())};
    return lines;
}

// The duration is again the container's, so each audio panel of a film shows the same one; the
// other values are the stream's own.
QStringList audioLines(const SdkMetaSteamsItem &audio, const SdkMetaFormat &format)
{
    const auto &l = labels();
    return {l.audio(),
            line(l.format(), audio.codec_name()),
            line(l.channelLayout(), audio.channel_layout()),
            line(l.duration(), formatDuration(format.duration())),
            line(l.codec(), audio.codec_long_name()),
            line(l.samplingRate(), audio.sample_rate()),
            line(l.title(), audio.tags().title()),
            line(l.language(), audio.tags().language())};
}

} // namespace poster
