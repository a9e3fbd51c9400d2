#include "nas_pc/global/url_scheme.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

// The characters that the desktop-entry rules reserve in an Exec argument.
constexpr QStringView kReservedInExec = u" \t\n\"'\\><~|&;$*?#()`";

// The executable as the first argument of a desktop entry's Exec key. It is
// quoted only when it holds a reserved character: some openers (xdg-open in
// its generic mode) take quotes for part of the program's name. Quoted
// characters are escaped for the command line, then every backslash again
// for the key's string value; "%" is doubled so that it is no field code.
QString execArgument(const QString &executable)
{
    QString argument;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        argument += c;
    }
    argument.replace(u'\\', QStringLiteral("\\\\"));
    argument.replace(u'%', QStringLiteral("%%"));
    const bool reserved =
        std::any_of(executable.begin(), executable.end(), [](QChar c) { return kReservedInExec.contains(c); });
    return reserved ? u'"' + argument + u'"' : argument;
}

constexpr char kDefaultsGroup[] = "[Default Applications]";

// `list` with `desktopId` as the default of `mimeType`, as `xdg-mime default`
// writes it: the type's lines in the defaults group say it, or one is added
// at the group's head (the group at the end when there is none); every other
// line stays as it was.
QByteArray withDefaultApplication(const QByteArray &list, const QByteArray &mimeType, const QByteArray &desktopId)
{
    const QByteArray entry = mimeType + '=' + desktopId;
    QList<QByteArray> lines = list.split('\n');
    bool inDefaults = false;
    qsizetype firstDefaultsHeader = -1;
    bool said = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inDefaults = line == kDefaultsGroup;
            if (inDefaults && firstDefaultsHeader < 0)
                firstDefaultsHeader = i;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inDefaults && equals > 0 && line.left(equals).trimmed() == mimeType) {
            lines[i] = entry;
            said = true;
        }
    }
    if (!said && firstDefaultsHeader >= 0)
        lines.insert(firstDefaultsHeader + 1, entry);
    if (said || firstDefaultsHeader >= 0)
        return lines.join('\n');
    QByteArray added = list;
    if (!added.isEmpty())
        added += added.endsWith('\n') ? "\n" : "\n\n";
    return added + kDefaultsGroup + '\n' + entry + '\n';
}

// The desktop runs what these files name: no one else may write them,
// whatever the umask. A new one is readable by all (0644), as desktop files
// are; one found keeps its rights, less others' writing.
constexpr QFileDevice::Permissions kOthersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kNewFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QFileDevice::Permissions withoutOthersWrite(const QString &path)
{
    return QFileInfo::exists(path) ? QFile::permissions(path) & kModeBits & ~kOthersWrite : kNewFile;
}

// Writes `text` to `path` unless it holds it already; links are followed, so
// that a list kept elsewhere stays a link. Missing folders are made the
// user's alone.
bool writeIfChanged(const QString &path, const QByteArray &text, bool *written)
{
    *written = false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? path : canonical;
    const QFileDevice::Permissions permissions = withoutOthersWrite(target);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) {
        if (QFile::permissions(target) & kOthersWrite)
            QFile::setPermissions(target, permissions);
        return true;
    }
    existing.close();
    QSaveFile file(target);
    if (!makeMissingFoldersOwnerOnly(QFileInfo(target).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || !file.setPermissions(permissions) || file.write(text) != text.size() || !file.commit()) {
        Log::e(QStringLiteral("URL scheme not registered, cannot write ") + target + QStringLiteral(": ")
               + file.errorString());
        return false;
    }
    *written = true;
    return true;
}

// Makes `desktopId` the default handler of `mimeType` in the list at `path`.
// A list that exists but cannot be read is left alone: writing it afresh
// would lose the user's other defaults.
bool makeDefault(const QString &path, const QByteArray &mimeType, const QByteArray &desktopId)
{
    QFile list(path);
    QByteArray text;
    if (list.exists()) {
        if (!list.open(QIODevice::ReadOnly)) {
            Log::e(QStringLiteral("URL scheme not made the default, cannot read ") + path + QStringLiteral(": ")
                   + list.errorString());
            return false;
        }
        text = list.readAll();
    }
    bool written = false;
    if (!writeIfChanged(path, withDefaultApplication(text, mimeType, desktopId), &written))
        return false;
    if (written)
        Log::i(QStringLiteral("The desktop's default for %1 is now %2")
                   .arg(QString::fromUtf8(mimeType), QString::fromUtf8(desktopId)));
    return true;
}

// The applications folder's cache of handlers, which some desktops read in
// place of the entries, is rebuilt by the desktop's own tool when it is there.
void refreshHandlerCache(const QString &applicationsFolder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!tool.isEmpty())
        QProcess::startDetached(tool, {QDir(applicationsFolder).absolutePath()});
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
                             .arg(execArgument(executable), scheme);
    return text.toUtf8();
}

bool registerUrlScheme(const QString &scheme, const QString &applicationsFolder, const QString &defaultsList,
                       const QString &executable)
{
    const std::optional<QByteArray> entry = urlSchemeDesktopEntry(scheme, executable);
    if (!entry) {
        Log::e(QStringLiteral("URL scheme not registered, the program path holds a line break"));
        return false;
    }
    const QString desktopId = scheme + QStringLiteral("-url-handler.desktop");
    bool entryWritten = false;
    if (!writeIfChanged(QDir(applicationsFolder).filePath(desktopId), *entry, &entryWritten))
        return false;
    if (entryWritten)
        refreshHandlerCache(applicationsFolder);
    return makeDefault(defaultsList, QByteArrayLiteral("x-scheme-handler/") + scheme.toUtf8(), desktopId.toUtf8());
}
