#include "nas_sdk/download/task/local_file.h"

#include <QDir>
#include <QFile>
#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The system cuts a path at its first NUL: such a path would reach another
// file than the one named, so it reaches none.
QByteArray nativePath(const QString &path)
{
    if (path.contains(QChar(0)))
        throw FileSystemError(EINVAL, QStringLiteral("path"), path);
    return QFile::encodeName(path);
}

std::string describe(int errorNumber, const QString &operation, const QString &path)
{
    return (operation + u' ' + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)))
        .toStdString();
}

// The kernel cuts the file's page cache into pieces as large as the writes that
// fill it. Pieces up to 32 KiB come from the per-CPU lists of recently freed
// pages; larger ones come from the free lists, whose blocks a virtual machine
// may have handed back to its host and must fault in again: on such a machine
// 1 GiB written in 4 MiB calls took five to twenty times as long as in 32 KiB
// ones (curl writes 16 KiB at a time).
constexpr qint64 largestWrite = 32 * 1024;

// Makes the chosen folder when it is missing. It is the user's own choice, so a
// link on its way is followed.
void makeChosenFolder(const QString &folder)
{
    if (QDir().mkpath(folder))
        return;
    // mkpath tells no cause: ask the system about the folder it could not make.
    const int error = ::mkdir(nativePath(folder).constData(), 0777) == 0 ? 0 : errno;
    throw FileSystemError(error == 0 ? EIO : error, QStringLiteral("mkdir"), folder);
}

// The names of a relative path, each one a name in its folder: "." and ".."
// would climb instead of going down.
QByteArrayList nativeNames(const QString &relativeName)
{
    QByteArrayList names;
    for (const QString &name : relativeName.split(u'/', Qt::SkipEmptyParts)) {
        if (name == u"." || name == u"..")
            throw FileSystemError(EINVAL, QStringLiteral("path"), relativeName);
        names.append(nativePath(name));
    }
    if (names.isEmpty())
        throw FileSystemError(EINVAL, QStringLiteral("path"), relativeName);
    return names;
}

// The error for a name below a folder that stands for no file: a link is named
// as one, anything else as refused.
int refusalOf(const struct stat &info)
{
    return S_ISLNK(info.st_mode) ? ELOOP : EPERM;
}

enum class MissingFolders { make, absent };

// Opens the folder reached from the open folder `current` (at `reached`)
// through `names`, one name at a time, and closes `current`: a name that is a
// link is refused (ELOOP), so a link inside the chosen folder never leads the
// transfer elsewhere. Missing folders are made, or with `absent` the answer is -1.
int openFolderThrough(int current, QString reached, const QByteArrayList &names, MissingFolders missing)
{
    const bool make = missing == MissingFolders::make;
    for (const QByteArray &name : names) {
        reached += u'/' + QFile::decodeName(name);
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current, name.constData(), flags);
        if (next < 0 && errno == ENOENT && make) {
            if (::mkdirat(current, name.constData(), 0777) != 0 && errno != EEXIST) {
                const int error = errno;
                ::close(current);
                throw FileSystemError(error, QStringLiteral("mkdir"), reached);
            }
            next = ::openat(current, name.constData(), flags);
        }
        if (next < 0) {
            int error = errno;
            // The system says "not a folder" for a link too: name it as a link.
            struct stat info;
            if (error == ENOTDIR && ::fstatat(current, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(info.st_mode))
                error = ELOOP;
            ::close(current);
            if (error == ENOENT && !make)
                return -1;
            throw FileSystemError(error, QStringLiteral("open"), reached);
        }
        ::close(current);
        current = next;
    }
    return current;
}

// Opens the folder reached from the chosen `folder` through `names` (see
// openFolderThrough); a missing chosen folder is made too, or the answer is -1.
int openFolderBelow(const QString &folder, const QByteArrayList &names, MissingFolders missing)
{
    const bool make = missing == MissingFolders::make;
    if (make)
        makeChosenFolder(folder);
    const int current = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0 && errno == ENOENT && !make)
        return -1;
    if (current < 0)
        throw FileSystemError(errno, QStringLiteral("open"), folder);
    return openFolderThrough(current, folder, names, missing);
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The birth time that the file system gives for the file `name` in `folder`
// (or for `folder` itself, with AT_EMPTY_PATH and ""), else 0. A file made
// again at a name may get the inode number back, never its birth time.
qint64 bornNsAt(int folder, const char *name, int flags)
{
    struct statx info;
    if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &info) != 0
        || (info.stx_mask & STATX_BTIME) == 0)
        return 0;
    return qint64(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec;
}

qint64 bornNsOf(int fd)
{
    return bornNsAt(fd, "", AT_EMPTY_PATH);
}

FolderIdentity folderIdentityOf(const struct stat &info, qint64 bornNs)
{
    return {quint64(info.st_dev), quint64(info.st_ino), bornNs};
}

// Opens the picked folder itself, the user's own choice (a link to it is
// followed), when it is still the one the user picked; else EPERM.
int openPickedFolder(const PickedFolder &picked)
{
    const int folder = ::open(nativePath(picked.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw FileSystemError(errno, QStringLiteral("open"), picked.path);
    struct stat info;
    int error = ::fstat(folder, &info) != 0 ? errno : 0;
    if (error == 0 && !(picked.identity && picked.identity->isFolder(folderIdentityOf(info, bornNsOf(folder)))))
        error = EPERM;
    if (error != 0) {
        ::close(folder);
        throw FileSystemError(error, QStringLiteral("open"), picked.path);
    }
    return folder;
}

// A descriptor opened without waiting (for a FIFO's other end) reads and
// writes without waiting too, which a network or FUSE file system may honour:
// once the file is known to be regular, it waits as any file does.
int waitingOn(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
}

MadeFile madeFileOf(const struct stat &info, qint64 bornNs)
{
    const qint64 size = info.st_size;
    return {quint64(info.st_dev), quint64(info.st_ino), reportedOwnerOf(info), bornNs, size,
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim), size, size};
}

// A file the writer may write: the user's own, or the one the job's writer
// made and left as `made` (see MadeFile::isFile), still a regular file of one
// name. On a mount that reports every file under another owner, that record
// is what shows a partial download to be the job's own.
bool isWritersFile(const struct stat &info, qint64 bornNs, const std::optional<MadeFile> &made)
{
    return isOwnLoneFile(info, ::geteuid())
           || (S_ISREG(info.st_mode) && info.st_nlink == 1 && made && made->isFile(madeFileOf(info, bornNs)));
}

constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// Opens the file `name` that already stands in `folder` (at `path`), only when
// it is a file of the writer's; else the answer is -1 and `error` says why. Without
// blocking: a FIFO opens at once (or fails) instead of waiting for a reader.
int openTakenNameAt(int folder, const QByteArray &name, const std::optional<MadeFile> &made, int &error)
{
    const int fd = ::openat(folder, name.constData(), writeFlags);
    struct stat info;
    if (fd < 0) {
        // Each other kind fails in its own way (ELOOP, EISDIR, ENXIO for a FIFO
        // without reader...): all of them are refused alike.
        error = errno;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
            error = refusalOf(info);
        return -1;
    }
    error = ::fstat(fd, &info) != 0 ? errno : isWritersFile(info, bornNsOf(fd), made) ? waitingOn(fd) : refusalOf(info);
    if (error == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Removes the file `name` in `folder` that the writer made as `fd`, when the
// name still leads to it.
void removeMadeFile(int folder, const QByteArray &name, int fd)
{
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlinkat(folder, name.constData(), 0);
}

// Throws the error of `fd` that is no regular file (a folder: EISDIR; a FIFO
// or a device: EPERM), closing it; else makes it wait as any file does.
void keepRegularFile(int fd, const QString &path)
{
    struct stat info;
    int error = ::fstat(fd, &info) != 0 ? errno
                : S_ISDIR(info.st_mode)  ? EISDIR
                : S_ISREG(info.st_mode)  ? 0
                                         : EPERM;
    if (error == 0)
        error = waitingOn(fd);
    if (error != 0) {
        ::close(fd);
        throw FileSystemError(error, QStringLiteral("open"), path);
    }
}

} // namespace

FileSystemError::FileSystemError(int errorNumber, const QString &operation, const QString &path)
    : std::runtime_error(describe(errorNumber, operation, path))
    , m_kind(kindOf(errorNumber))
    , m_errorNumber(errorNumber)
{
}

FileSystemError::Kind FileSystemError::kindOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return Kind::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: // a link where a file is written
        return Kind::accessDenied;
    case EEXIST:
        return Kind::exists;
    case ENOSPC:
    case EDQUOT:
        return Kind::diskFull;
    default:
        return Kind::other;
    }
}

TaskError taskErrorOf(const FileSystemError &error)
{
    switch (error.kind()) {
    case FileSystemError::Kind::notFound:
        return TaskError::sourceNotExists;
    case FileSystemError::Kind::accessDenied:
        return TaskError::sourceAccessError;
    case FileSystemError::Kind::diskFull:
        return TaskError::diskNoSpaceError;
    case FileSystemError::Kind::exists:
    case FileSystemError::Kind::other:
        break;
    }
    return TaskError::unknown;
}

uid_t (*reportedOwnerOf)(const struct stat &info) = [](const struct stat &info) { return info.st_uid; };

bool isOwnLoneFile(const struct stat &info, uid_t user)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && reportedOwnerOf(info) == user;
}

// Without waiting for a FIFO's writer, which would hold the upload worker.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

LocalFileReader::LocalFileReader(const QString &path)
    : m_path(path)
    , m_fd(::open(nativePath(path).constData(), readFlags))
{
    if (m_fd < 0)
        throw FileSystemError(errno, QStringLiteral("open"), path);
    keepRegularFile(m_fd, path);
}

LocalFileReader::LocalFileReader(const PickedFolder &picked, const QString &relativeName)
    : m_path(picked.path + u'/' + relativeName)
{
    QByteArrayList names = nativeNames(relativeName);
    const QByteArray fileName = names.takeLast();
    const int parent = openFolderThrough(openPickedFolder(picked), picked.path, names, MissingFolders::absent);
    if (parent < 0)
        throw FileSystemError(ENOENT, QStringLiteral("open"), m_path);
    m_fd = ::openat(parent, fileName.constData(), readFlags | O_NOFOLLOW);
    const int error = errno;
    ::close(parent);
    if (m_fd < 0)
        throw FileSystemError(error, QStringLiteral("open"), m_path);
    keepRegularFile(m_fd, m_path);
}

LocalFileReader::~LocalFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 LocalFileReader::size() const
{
    struct stat info;
    return ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : 0;
}

void LocalFileReader::setRange(qint64 start, qint64 end)
{
    m_position = start;
    m_end = end;
}

QByteArray LocalFileReader::read(qint64 maxBytes, QByteArray storage)
{
    const qint64 wanted = std::min(maxBytes, m_end - m_position);
    if (wanted <= 0)
        return {};
    QByteArray bytes = std::move(storage);
    if (bytes.isDetached() && bytes.capacity() >= wanted)
        bytes.resize(wanted);
    else
        bytes = QByteArray(wanted, Qt::Uninitialized);
    ssize_t count;
    do {
        count = ::pread(m_fd, bytes.data(), size_t(wanted), off_t(m_position));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileSystemError(errno, QStringLiteral("read"), m_path);
    if (count == 0) // the file became shorter than the range announced to the device
        throw FileSystemError(ENODATA, QStringLiteral("read"), m_path);
    bytes.truncate(count);
    m_position += count;
    return bytes;
}

std::optional<FolderIdentity> folderIdentityAt(const QString &path)
{
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    if (path.contains(QChar(0)) || ::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return folderIdentityOf(info, bornNsAt(AT_FDCWD, native.constData(), 0));
}

LocalFileWriter::LocalFileWriter(const QString &folder, const QString &relativeName, qint64 keepBytes,
                                 const std::optional<MadeFile> &made)
    : m_path(folder + u'/' + relativeName)
{
    QByteArrayList names = nativeNames(relativeName);
    const QByteArray fileName = names.takeLast();
    const int parent = openFolderBelow(folder, names, MissingFolders::make);
    // A new name only: the file made is the writer's own, whatever owner the
    // file system reports for it.
    m_fd = ::openat(parent, fileName.constData(), writeFlags | O_CREAT | O_EXCL, 0666);
    const bool isNew = m_fd >= 0;
    int error = isNew ? 0 : errno;
    if (error == EEXIST)
        m_fd = openTakenNameAt(parent, fileName, made, error);
    QString operation = QStringLiteral("open");
    if (isNew) {
        error = waitingOn(m_fd);
        if (error == 0 && afterMaking)
            error = afterMaking(m_path);
    }
    if (error == 0 && ::ftruncate(m_fd, off_t(keepBytes)) != 0 && errno != EINVAL) {
        error = errno;
        operation = QStringLiteral("truncate");
    }
    if (error == 0 && ::lseek(m_fd, 0, SEEK_END) < 0) {
        error = errno;
        operation = QStringLiteral("seek");
    }
    if (error != 0 && m_fd >= 0) {
        if (isNew)
            removeMadeFile(parent, fileName, m_fd);
        ::close(std::exchange(m_fd, -1));
    }
    ::close(parent);
    if (error != 0)
        throw FileSystemError(error, operation, m_path);
}

LocalFileWriter::~LocalFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LocalFileWriter::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(m_fd, data, size_t(std::min(left, largestWrite)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileSystemError(errno, QStringLiteral("write"), m_path);
        data += count;
        left -= count;
    }
}

std::optional<MadeFile> LocalFileWriter::fileToRecord() const
{
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || isOwnLoneFile(info, ::geteuid()))
        return std::nullopt;
    return madeFileOf(info, bornNsOf(m_fd));
}

void LocalFileWriter::close()
{
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0)
        throw FileSystemError(errno, QStringLiteral("close"), m_path);
}

LocalTarget localTarget(const QString &folder, const QString &relativeName, const std::optional<MadeFile> &made)
{
    const QString path = folder + u'/' + relativeName;
    QByteArrayList names = nativeNames(relativeName);
    const QByteArray fileName = names.takeLast();
    const int parent = openFolderBelow(folder, names, MissingFolders::absent);
    if (parent < 0)
        return {};
    struct stat folderInfo;
    const bool inOwnFolder = ::fstat(parent, &folderInfo) == 0 && reportedOwnerOf(folderInfo) == ::geteuid();
    struct stat info;
    const int error = ::fstatat(parent, fileName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    const qint64 bornNs = error == 0 ? bornNsAt(parent, fileName.constData(), AT_SYMLINK_NOFOLLOW) : 0;
    ::close(parent);
    if (error == ENOENT)
        return {.inOwnFolder = inOwnFolder};
    if (error != 0)
        throw FileSystemError(error, QStringLiteral("stat"), path);
    if (!S_ISREG(info.st_mode))
        throw FileSystemError(refusalOf(info), QStringLiteral("open"), path);
    const bool own = isOwnLoneFile(info, ::geteuid());
    return {info.st_size, own || isWritersFile(info, bornNs, made),
            own ? std::nullopt : std::optional(madeFileOf(info, bornNs)), inOwnFolder};
}

void makeLocalFolder(const QString &folder, const QString &relativeName)
{
    ::close(openFolderBelow(folder, nativeNames(relativeName), MissingFolders::make));
}

QList<LocalEntry> listPickedFolder(const PickedFolder &picked, const QString &below)
{
    const QString path = below.isEmpty() ? picked.path : picked.path + u'/' + below;
    const QByteArrayList names = below.isEmpty() ? QByteArrayList() : nativeNames(below);
    const int folder = openFolderThrough(openPickedFolder(picked), picked.path, names, MissingFolders::absent);
    if (folder < 0)
        throw FileSystemError(ENOENT, QStringLiteral("list"), path);
    DIR *listing = ::fdopendir(folder);
    if (!listing) {
        const int error = errno;
        ::close(folder);
        throw FileSystemError(error, QStringLiteral("list"), path);
    }
    QList<LocalEntry> entries;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        struct stat info;
        if (name == "." || name == ".." || ::fstatat(::dirfd(listing), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
            entries.append({QFile::decodeName(name), S_ISREG(info.st_mode), S_ISREG(info.st_mode) ? qint64(info.st_size) : 0});
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end(), [](const LocalEntry &a, const LocalEntry &b) { return a.name < b.name; });
    return entries;
}
