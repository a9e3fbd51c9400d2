#pragma once

// How a captured stream is named and measured in the m3u8 lists.
#include "nas_sdk/struct/m3u8.h"

#include <QString>

namespace m3u8_rules {

// "dest" after its first "/", URI-decoded; the short form cuts it to 40
// characters + "...".
QString getName(const SdkM3u8Item &item, bool full);
// "hh:mm:ss"; -1 gives "00:00:00".
QString getDuration(qint64 seconds);
// hadcount / totalcount, 0 unless both are at least 1.
double progressRatio(const SdkM3u8Item &item);
// The ratio rounded to hundredths, as a whole percentage, in integers.
int progressPercent(const SdkM3u8Item &item);
// The stream's bytes a second; "0 KB/s" while it stands or when unknown.
QString getDownloadSpeed(const SdkM3u8Item &item);
QString statusText(const QString &status);
bool isActiveStatus(const QString &status);
bool isDoneStatus(const QString &status);
// The file page folder that holds a finished capture.
QString downloadFolder(const SdkM3u8Item &item);

} // namespace m3u8_rules
