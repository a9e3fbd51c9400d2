/*
 * Picks an icon for a file name and recognises document, audio and video files by looking up the
 * extension in fixed sets. The sets are built on first use and then shared. Their entries are in
 * lower case, so a lookup finds an upper-case extension only where the function lowers it first.
 */
#include "nas_core/utils/file_type_utils.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> &videoSet()
{
    // The list needs a variable of its own: every call of isVideoByType makes a new list, and
    // begin and end must come from the same one.
    static const QStringList list = FileTypeUtils::isVideoByType();
    static const QSet<QString> set(list.begin(), list.end());
    return set;
}

const QSet<QString> &audioSet()
{
    // "3gp" is in the video list too, so a name with that extension passes both the audio and the
    // video test.
    static const QSet<QString> set{
        u"mp3"_s, u"wav"_s, u"ogg"_s, u"flac"_s, u"ape"_s,  u"3gp"_s, u"aac"_s,
        u"ac3"_s, u"eac3"_s, u"dca"_s, u"ts"_s,  u"m4a"_s,  u"mid"_s, u"pcm"_s,
        u"wma"_s, u"midi"_s, u"mlp"_s, u"alac"_s, u"dts"_s, u"truehd"_s,
    };
    return set;
}

const QSet<QString> &documentSet()
{
    static const QSet<QString> set{
        u"pdf"_s, u"pdfx"_s, u"doc"_s, u"docx"_s, u"xls"_s, u"xlsx"_s, u"ppt"_s, u"pptx"_s, u"txt"_s,
    };
    return set;
}

// Extensions with an icon of their own, "filelogo/icon_t_<ext>".
const QSet<QString> &ownIconSet()
{
    static const QSet<QString> set{
        u"doc"_s, u"docx"_s, u"ppt"_s,  u"pptx"_s, u"pdf"_s, u"pdfx"_s, u"xls"_s,
        u"xlsx"_s, u"zip"_s, u"jpg"_s,  u"jpeg"_s, u"txt"_s, u"rar"_s,  u"eml"_s,
        u"wav"_s, u"raw"_s,  u"ttf"_s,  u"mp3"_s,  u"css"_s, u"eps"_s,  u"html"_s,
        u"csv"_s, u"avi"_s,  u"mov"_s,  u"heic"_s, u"apk"_s, u"srt"_s,  u"png"_s,
    };
    return set;
}

// Extensions with a media icon, "filelogo/ic_<ext>".
const QSet<QString> &mediaIconSet()
{
    static const QSet<QString> set{
        u"ogg"_s, u"flac"_s, u"ape"_s, u"3gp"_s,  u"aac"_s,  u"dca"_s, u"ts"_s,   u"dts"_s,
        u"m4a"_s, u"mid"_s,  u"pcm"_s, u"wma"_s,  u"midi"_s, u"tiff"_s, u"psd"_s, u"svg"_s,
    };
    return set;
}

// Text without a dot comes back whole, so a bare extension works as input; a name ending in a dot
// gives an empty view.
QStringView afterLastDot(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

} // namespace

QString FileTypeUtils::getFileType(QStringView nameOrExtension)
{
    const QString ext = afterLastDot(nameOrExtension).toString().toLower();
    // The order of the tests decides for extensions in several sets: "mov" is also a video but
    // gets its own icon here, and "3gp" gets its media icon before the video test is reached.
    if (ownIconSet().contains(ext))
        return u"filelogo/icon_t_"_s + ext;
    if (ext == u"webp" || ext == u"gif" || ext == u"bmp" || ext == u"heif")
        return u"filelogo/icon_default_image"_s;
    if (mediaIconSet().contains(ext))
        return u"filelogo/ic_"_s + ext;
    // These two have no icon of their own in the sets and borrow the one for flac.
    if (ext == u"ac3" || ext == u"eac3")
        return u"filelogo/ic_flac"_s;
    // Left for videos that no earlier set names, such as "mp4" and "mkv".
    if (videoSet().contains(ext))
        return u"filelogo/icon_default_video"_s;
    return u"filelogo/icon_default_icon"_s;
}

QStringList FileTypeUtils::isVideoByType()
{
    return {u"avi"_s, u"wmv"_s, u"mpeg"_s, u"mp4"_s, u"m4v"_s, u"asf"_s, u"flv"_s, u"f4v"_s,
            u"rmvb"_s, u"rm"_s, u"3gp"_s, u"vob"_s, u"mov"_s, u"mkv"_s, u"m2ts"_s};
}

// Gives an empty text for "notes" and "notes.", and keeps the case of what it finds. Callers can
// therefore tell a missing extension from a real one, which getExt does not allow.
QString FileTypeUtils::getExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toString();
}

// Falls back to the whole name when nothing follows a dot, so the audio and video tests accept a
// bare "mp3" as well as "song.mp3".
QString FileTypeUtils::getExt(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return name.toString();
    return name.mid(dot + 1).toString();
}

bool FileTypeUtils::isGif(QStringView name)
{
    const QString lower = name.toString().toLower();
    return lower.contains(u"gif") || lower.contains(u"webp");
}

bool FileTypeUtils::isDocType(QStringView extension)
{
    // Expects the extension alone, without a dot and in lower case: "pdf" is found, "a.pdf" is
    // not.
    return documentSet().contains(extension.toString());
}

bool FileTypeUtils::isAudioByName(QStringView name)
{
    return audioSet().contains(getExt(name).toLower());
}

bool FileTypeUtils::isVideoByNameWithExt(QStringView name)
{
    return videoSet().contains(getExt(name).toLower());
}
