#pragma once

// Local files of the transfers, read and written through the system calls so
// that every failure keeps its cause (not found, access denied, disk full...).
#include "nas_sdk/download/task/local_identity.h"
#include "nas_sdk/download/task/task_error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

class FileSystemError : public std::runtime_error
{
public:
    enum class Kind { notFound, accessDenied, exists, diskFull, other };

    FileSystemError(int errorNumber, const QString &operation, const QString &path);

    Kind kind() const { return m_kind; }
    int errorNumber() const { return m_errorNumber; }

    static Kind kindOf(int errorNumber);

private:
    Kind m_kind;
    int m_errorNumber;
};

// The error kind stored for a failed file-system call: its own kind where there
// is one ("diskNoSpaceError" only for a full disk), else unknown.
TaskError taskErrorOf(const FileSystemError &error);

// The owner that the file system reports for a file (its st_uid), which the
// own-file rule compares with the user. Replaceable, for a test that stands in
// for a mount reporting its files under another owner (sshfs without idmap,
// NFS with squashing, CIFS without unix extensions).
extern uid_t (*reportedOwnerOf)(const struct stat &info);

// What a download may write to or resume: a regular file of one name that
// `user` owns. A FIFO would hold the worker until a reader came, a device or
// socket is no file, a file with a second name would change under that name
// too, and another user's file (in a shared folder) is one that user reads.
bool isOwnLoneFile(const struct stat &info, uid_t user);

// A folder that the user picked for upload, with the identity it had when
// picked: a listing or reading below it that finds another folder at the path
// (a link to another folder, or another folder moved there) fails with EPERM.
struct PickedFolder
{
    QString path;
    std::optional<FolderIdentity> identity; // absent: none was found, every folder is another
};

// The identity of the folder at `path` now, absent when there is none; a link
// to it is followed, as the user's own choice.
std::optional<FolderIdentity> folderIdentityAt(const QString &path);

// Reads one local file from a position on, at most up to a length.
class LocalFileReader
{
public:
    // Throws FileSystemError when the file cannot be opened, or is no regular
    // file (a folder: EISDIR; a FIFO or a device: EPERM, without waiting for it).
    explicit LocalFileReader(const QString &path);
    // The file `relativeName` ("a/b/c.txt") below the folder `picked`, reached
    // as the writer reaches its file: no link below it is followed (ELOOP).
    LocalFileReader(const PickedFolder &picked, const QString &relativeName);
    ~LocalFileReader();
    LocalFileReader(const LocalFileReader &) = delete;
    LocalFileReader &operator=(const LocalFileReader &) = delete;

    // The file's length now.
    qint64 size() const;
    // Reads from `start` on; `end` is the position after the last byte to read.
    void setRange(qint64 start, qint64 end);
    // The next bytes of the range (at most maxBytes); empty once the range is read.
    // They are read into `storage` when nothing else shares it and it is large
    // enough: a fresh buffer costs an allocation whose pages the kernel maps and zeroes.
    // Throws FileSystemError on a read failure, and when the file ends before the range does.
    QByteArray read(qint64 maxBytes, QByteArray storage = {});

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_position = 0;
    qint64 m_end = 0;
};

// Writes one local file below a chosen folder, creating it and its folders
// when missing.
class LocalFileWriter
{
public:
    // Opens the file `relativeName` ("a/b/c.txt") below `folder` for appending
    // after its first `keepBytes` bytes (the rest is cut off). No link below
    // `folder` is followed: a folder or file that is a link fails with ELOOP.
    // A free name gets a new file, the writer's own whatever owner the file
    // system reports. A name already taken is written only when it holds a
    // file of the writer's own (isOwnLoneFile, or the file `made` that the
    // job's writer made and left there, still of one name): anything else (a
    // FIFO, a device, a folder, a hard-linked file, another user's file) fails
    // with EPERM, without waiting for a FIFO's reader. A failure leaves no new
    // file behind.
    // Throws FileSystemError.
    LocalFileWriter(const QString &folder, const QString &relativeName, qint64 keepBytes,
                    const std::optional<MadeFile> &made = std::nullopt);
    ~LocalFileWriter();
    LocalFileWriter(const LocalFileWriter &) = delete;
    LocalFileWriter &operator=(const LocalFileWriter &) = delete;

    // Writes every byte, in calls of at most 32 KiB, or throws FileSystemError.
    void write(const QByteArray &bytes);
    // The file as it stands now, when only the job's record can show it to be
    // the writer's: the file system reports it under another owner. Absent
    // for a file of the user's own, or once closed.
    std::optional<MadeFile> fileToRecord() const;
    // Closes the file; throws FileSystemError when that fails.
    void close();

    // Called with the path right after the writer made a new file; an error
    // number it gives fails the steps that follow: tests force a failure there.
    static inline std::function<int(const QString &)> afterMaking;

private:
    QString m_path;
    int m_fd = -1;
};

// The file at a download's name, reached as the writer reaches it.
struct LocalTarget
{
    qint64 length = -1;    // -1: it, or a folder on its way, is missing
    bool writable = false; // a file the writer would write (see LocalFileWriter)
    // The file as it stands, where only a job's record can show it to be the
    // writer's (see LocalFileWriter::fileToRecord).
    std::optional<MadeFile> file;
    // The folder it is in is reported as the user's own: a file made there is
    // too, and needs no record.
    bool inOwnFolder = false;
};

// The file `relativeName` below `folder`, where the job's writer may have left
// the file `made`. A link on the way or at the name, and a name that holds no
// regular file, are refused: throws FileSystemError (ELOOP for a link, else
// EPERM).
LocalTarget localTarget(const QString &folder, const QString &relativeName,
                        const std::optional<MadeFile> &made = std::nullopt);

// Makes the folder `relativeName` below `folder` and the folders on its way,
// following no link below `folder` (ELOOP). Throws FileSystemError.
void makeLocalFolder(const QString &folder, const QString &relativeName);

// One file or folder directly inside a local folder.
struct LocalEntry
{
    QString name;
    bool isFile = false;
    qint64 size = 0; // of a file
};

// The files and folders directly inside the folder `below` ("2024/05"; empty:
// the picked folder itself) of a picked folder, by name, reached as the reader
// reaches its files; links and other kinds are left out, and no link is
// followed (ELOOP). Throws FileSystemError when the folder cannot be read.
QList<LocalEntry> listPickedFolder(const PickedFolder &picked, const QString &below);
