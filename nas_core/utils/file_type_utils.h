#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Classification of file names and extensions.
class FileTypeUtils
{
public:
    // The icon asset of a file name or extension ("filelogo/icon_t_pdf").
    static QString getFileType(QStringView nameOrExtension);
    static QStringList isVideoByType();

    // The text after the last "."; "" when there is none or the name ends with it.
    static QString getExtension(QStringView name);
    // The same, but the whole name when it has no extension.
    static QString getExt(QStringView name);

    static bool isGif(QStringView name);
    // Case-sensitive, as the device reports extensions.
    static bool isDocType(QStringView extension);
    static bool isAudioByName(QStringView name);
    static bool isVideoByNameWithExt(QStringView name);
};
