#include "nas_pc/global/url_scheme.h"

#include "nas_sdk/log/log.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

// The executable as one quoted argument of a desktop entry's Exec key: quoted
// characters are escaped for the command line, then every backslash again for
// the key's string value; "%" is doubled so that it is no field code.
QString quotedExec(const QString &executable)
{
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

} // namespace

std::optional<QByteArray> urlSchemeDesktopEntry(const QString &scheme, const QString &executable)
{
    if (executable.contains(u'\n') || executable.contains(u'\r'))
        return std::nullopt;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=QuelbarVexor\n"
                                        "Exec=%1 %u\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n"
                                        "MimeType=x-scheme-handler/%2;\n")
                             .arg(quotedExec(executable), scheme);
    return text.toUtf8();
}

bool registerUrlScheme(const QString &scheme, const QString &applicationsFolder, const QString &executable)
{
    const std::optional<QByteArray> entry = urlSchemeDesktopEntry(scheme, executable);
    if (!entry) {
        Log::e(QStringLiteral("URL scheme not registered, the program path holds a line break"));
        return false;
    }
    const QString path = QDir(applicationsFolder).filePath(scheme + QStringLiteral("-url-handler.desktop"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == *entry)
        return true;
    existing.close();

    QSaveFile file(path);
    if (!QDir().mkpath(applicationsFolder) || !file.open(QIODevice::WriteOnly) || file.write(*entry) != entry->size()
        || !file.commit()) {
        Log::e(QStringLiteral("URL scheme not registered, cannot write ") + path + QStringLiteral(": ")
               + file.errorString());
        return false;
    }
    return true;
}
