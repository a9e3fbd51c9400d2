#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

// A device document to keep locally: whose it is, where it lies on the
// device and how large it is. Two files that differ in any of these never
// share a local copy.
struct DocFile
{
    QString owner;
    QString devicePath;
    qint64 size = 0;
};

// Fetches a device document into the download folder once and opens it with
// the system's default application. Only names of the document set
// (pdf, doc, xls, ppt, txt and their x forms) are fetched and opened.
class DocFileDownload
{
public:
    // Writes the document at `url` to `targetPath`; true when it arrived whole.
    using Downloader = std::function<QCoro::Task<bool>(QString url, QString targetPath)>;
    // Opens a local file; false when the system reports an error.
    using Opener = std::function<bool(const QString &localPath)>;
    // Opens a local file and reports, once it knows, whether an application took it.
    using AsyncOpener = std::function<QCoro::Task<bool>(QString localPath)>;

    struct Openers
    {
        Opener primary;       // the system's default application
        AsyncOpener fallback; // the host's document-opening service
    };
    // The openers documents are opened with; tests put stand-ins in their place.
    static Openers systemOpeners();
    // Replaces the openers and gives back the ones replaced.
    static Openers setSystemOpeners(Openers replacement);

    // openFailed: the system could not open it but the host's service did;
    // noApplication: nothing on this computer opens it.
    enum class Outcome { opened, openFailed, noApplication, notADocument, noDownloadFolder, downloadFailed };

    // The local copy's path under `downloadDirectory`: a folder named after
    // owner, device path and size, holding the sanitised base name whose
    // extension is the checked one. Empty when the name is not a document.
    static QString localPath(const DocFile &file, const QString &downloadDirectory);

    // Whether the complete local copy exists (a partial download never counts).
    static bool isDocExists(const DocFile &file);

    // Downloads the document unless its local copy exists, then opens it;
    // `onOpenFailed` runs when the system could not open it.
    static QCoro::Task<Outcome> downloadDoc(QString url, DocFile file, Downloader download,
                                            std::function<void()> onOpenFailed,
                                            Openers openers = systemOpeners(),
                                            QString downloadDirectory = {});
};
