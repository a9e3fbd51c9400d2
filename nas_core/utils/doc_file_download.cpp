/*
 * Derives a local path for a device document, fetches the document there if it is missing and
 * hands it to an opener. The path depends on owner, device path and size, so a file already at
 * that path is taken as the copy and not fetched again. A download goes to a partial name first
 * and is renamed once its checks pass. The openers are one process-wide value that can be
 * replaced, and the fallback is asked only when the primary one refuses.
 */
#include "nas_core/utils/doc_file_download.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/owner_only.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <qcoro/qcoroprocess.h>

#include <utility>

namespace {

// Counted in UTF-16 units, before the dot and the extension are added.
constexpr qsizetype kMaxStemLength = 120;

// The device file's base name made safe as a local file name.
QString sanitisedName(const QString &baseName, const QString &extension)
{
    // Relies on baseName ending in a dot and the extension, as localPath ensures: "report.pdf" has
    // 10 characters, less 3 and 1 leaves "report".
    QString stem = baseName.left(baseName.size() - extension.size() - 1);
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString clean;
    for (QChar c : stem) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            continue;
        clean.append(c);
    }
    // A leading dot would make the copy a hidden file. This runs after the filter because dropping
    // a forbidden character can bring a dot to the front, as in ":.notes".
    while (!clean.isEmpty() && (clean.front() == QLatin1Char('.') || clean.front().isSpace()))
        clean.remove(0, 1);
    clean = clean.trimmed().left(kMaxStemLength);
    if (clean.isEmpty())
        clean = QStringLiteral("document");
    return clean + QLatin1Char('.') + extension;
}

QString partialPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

// The desktop's own opener: gio ends with an error when no application is
// registered for the file's type, which a detached start would never tell.
QCoro::Task<bool> openWithGio(QString path)
{
    // The process lives in the coroutine's frame. If the wait ends after 20 seconds without an
    // exit, the result is false and destroying the object kills gio.
    QProcess gio;
    gio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gio.start(QStringLiteral("gio"), {QStringLiteral("open"), path});
    const bool finished = co_await qCoro(gio).waitForFinished(std::chrono::seconds(20));
    co_return finished && gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0;
}

DocFileDownload::Openers &currentOpeners()
{
    static DocFileDownload::Openers openers{
        [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        openWithGio,
    };
    return openers;
}

} // namespace

// Hands out a copy. As downloadDoc's default argument it is evaluated at the call, so a later
// replacement does not affect a download already under way.
DocFileDownload::Openers DocFileDownload::systemOpeners()
{
    return currentOpeners();
}

DocFileDownload::Openers DocFileDownload::setSystemOpeners(Openers replacement)
{
    return std::exchange(currentOpeners(), std::move(replacement));
}

QString DocFileDownload::localPath(const DocFile &file, const QString &downloadDirectory)
{
    // A path ending in a slash gives an empty name, hence no extension and an empty result.
    const QString baseName = file.devicePath.section(QLatin1Char('/'), -1);
    const QString extension = FileTypeUtils::getExtension(baseName);
    if (!FileTypeUtils::isDocType(extension) || downloadDirectory.isEmpty())
        return {};
    // The line breaks keep the fields apart: without them owner "ab" with path "c" would hash like
    // owner "a" with path "bc".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(file.owner.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(file.devicePath.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(file.size));
    // 24 hex digits keep 96 bits of the digest, which makes for a short folder name.
    const QString folder = QString::fromLatin1(hash.result().toHex().left(24));
    return downloadDirectory + QLatin1Char('/') + folder + QLatin1Char('/') + sanitisedName(baseName, extension);
}

// Looks only in the default download folder; a copy fetched into another folder given to
// downloadDoc is not found.
bool DocFileDownload::isDocExists(const DocFile &file)
{
    const QString path = localPath(file, LocalStorage::downloadDirectory());
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Takes its arguments by value because the coroutine may be suspended after the caller's own
// objects are gone.
QCoro::Task<DocFileDownload::Outcome> DocFileDownload::downloadDoc(QString url, DocFile file, Downloader download,
                                                                   std::function<void()> onOpenFailed,
                                                                   Openers openers, QString downloadDirectory)
{
    if (downloadDirectory.isEmpty())
        downloadDirectory = LocalStorage::downloadDirectory();
    Log::i(QStringLiteral("appSupportDir :") + downloadDirectory);
    if (downloadDirectory.isEmpty())
        co_return Outcome::noDownloadFolder;
    const QString path = localPath(file, downloadDirectory);
    if (path.isEmpty()) {
        Log::e(QStringLiteral("not a document, not opened: ") + file.devicePath);
        co_return Outcome::notADocument;
    }

    // The user's documents: readable by nobody else, as the task store and the logs.
    makeOwnerOnlyFolder(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile()) {
        const QString partial = partialPath(path);
        // Clears what an interrupted attempt left behind, so that its bytes cannot count towards
        // the size check.
        QFile::remove(partial);
        const bool arrived = co_await download(url, partial);
        const qint64 received = QFileInfo(partial).size();
        // The order matters: the rename comes last, so the final name appears only after the size
        // and the permissions are settled. A size of 0 or less skips the comparison and leaves the
        // downloader's answer to decide.
        if (!arrived || (file.size > 0 && received != file.size) || !QFile::setPermissions(partial, ownerOnlyFile)
            || !QFile::rename(partial, path)) {
            QFile::remove(partial);
            Log::e(QStringLiteral("document download failed: ") + file.devicePath);
            co_return Outcome::downloadFailed;
        }
    }

    const bool opened = openers.primary(path);
    Log::i(QStringLiteral("result.type :") + (opened ? QStringLiteral("done") : QStringLiteral("error")));
    if (opened) {
        Log::i(QStringLiteral("result.message :done"));
        co_return Outcome::opened;
    }
    const bool taken = co_await openers.fallback(path);
    if (!taken)
        Log::e(QStringLiteral("下载文档ERROR: ") + QStringLiteral("no document opener for ") + path);
    // Runs whenever the primary opener refused, even if the fallback then took the file; only the
    // outcome tells the two cases apart.
    if (onOpenFailed)
        onOpenFailed();
    Log::i(QStringLiteral("result.message :the system could not open the file"));
    co_return taken ? Outcome::openFailed : Outcome::noApplication;
}
