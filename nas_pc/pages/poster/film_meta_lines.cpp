#include "nas_pc/pages/poster/film_meta_lines.h"

#include "nas_core/utils/filesize.h"
#include "nas_pc/pages/poster/poster_film_rules.h"

namespace poster {

namespace {

QString line(const char *label, const QString &value)
{
    return QString::fromLatin1(label) + QStringLiteral("  ") + value;
}

} // namespace

QStringList generalLines(const SdkMetaFormat &format, int videoCount, int audioCount, const QString &extension)
{
    return {line("VideoCount", QString::number(videoCount)),
            line("AudioCount", QString::number(audioCount)),
            line("FileExtension", extension),
            line("Format", format.format_name()),
            line("FileSize", filesize(format.getInt("size"))),
            line("BitRate", formatBitRate(format.bit_rate()))};
}

QStringList videoLines(const SdkMetaSteamsItem &video, const SdkMetaFormat &format, const QStringList &hdrFormats)
{
    QStringList lines{line("Format", video.codec_name()), line("Format level", QString::number(video.level()))};
    if (!hdrFormats.isEmpty())
        lines.append(line("HDR Format", hdrFormats.join(u',')));
    lines += {line("Duration", formatDuration(format.duration())),
              line("Width", QString::number(video.width())),
              line("Height", QString::number(video.height())),
              line("BitRate", formatBitRate(format.bit_rate())),
              line("ColorSpace", video.color_space()),
              line("BitDepth", video.bits_per_raw_sample())};
    return lines;
}

QStringList audioLines(const SdkMetaSteamsItem &audio, const SdkMetaFormat &format)
{
    return {line("Format", audio.codec_name()),
            line("ChannelLayout", audio.channel_layout()),
            line("Duration", formatDuration(format.duration())),
            line("CodecID", audio.codec_long_name()),
            line("SamplingRate", audio.sample_rate()),
            line("Title", audio.tags().title()),
            line("Language", audio.tags().language())};
}

} // namespace poster
