/*
 * Turns the path into an ASCII-only query, slashes kept, for the root navigator; without one
 * nothing happens.
 */
#include "nas_pc/pages/download/open_device_folder.h"

#include "nas_core/router/navigator.h"

#include <QUrl>

void openDeviceFolder(const QString &path)
{
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}
