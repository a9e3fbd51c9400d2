/*
 * Collects log lines in memory and appends them to the current log file, moving that file aside
 * once it has grown past the size limit. write() only fills the buffer; flush() does the file work
 * and decides between chunks whether to rotate. checkRotation() looks at the file on disk instead,
 * so it also notices growth or removal by others. Failures are reported on stderr and cost lines,
 * but are not passed to the caller.
 */
#include "nas_sdk/log/log_file_output.h"

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/owner_only.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace std::chrono_literals;

LogFileOutput::LogFileOutput(QString folder)
    : m_folder(std::move(folder))
{
}

LogFileOutput::~LogFileOutput()
{
    flush();
}

bool LogFileOutput::makeFolder(const QString &path)
{
    return makeOwnerOnlyFolder(path);
}

QString LogFileOutput::latestPath() const
{
    return m_folder + QStringLiteral("/latest.log");
}

void LogFileOutput::start()
{
    // Goes first because a rotation already opens the new file; open() is then needed only when
    // none took place.
    checkRotation();
    if (!m_file.isOpen())
        open();
    const std::shared_ptr<Clock> clock = Clock::current();
    clock->repeat(2s, this, [this] { flush(); });
    clock->repeat(60s, this, [this] { checkRotation(); });
}

void LogFileOutput::write(const QString &line, bool atOnce)
{
    m_buffer += line.toUtf8();
    m_buffer += '\n';
    ++m_bufferedLines;
    if (atOnce || m_bufferedLines > kMaxBufferedLines)
        flush();
}

void LogFileOutput::flush()
{
    qsizetype written = 0;
    // Turns false once a rename has failed: the loop would otherwise retry it without end. The
    // rest of this flush then goes into the oversized file.
    bool canRotate = true;
    while (written < m_buffer.size()) {
        // Nowhere to write: the rest is dropped rather than kept without bound.
        if (!m_file.isOpen() && !open())
            break;
        const qint64 size = m_file.size();
        if (size > kMaxFileSize && canRotate) {
            canRotate = rotate();
            continue;
        }
        // The lines that fit and the one that passes the limit; the rest goes to the next file.
        qsizetype end = m_buffer.size();
        const qint64 room = kMaxFileSize - size;
        if (canRotate && room < end - written) {
            // Takes the first line end at or after the limit. With 1048000 bytes in the file, room
            // is 576; a newline at offset 600 gives a chunk of 601 bytes, the file reaches
            // 1048601, and the next turn rotates it.
            const qsizetype lineEnd = m_buffer.indexOf('\n', written + qMax<qint64>(room, 0));
            if (lineEnd >= 0)
                end = lineEnd + 1;
        }
        if (m_file.write(m_buffer.constData() + written, end - written) != end - written || !m_file.flush()) {
            reportError(QStringLiteral("cannot write %1: %2").arg(latestPath(), m_file.errorString()));
            break;
        }
        written = end;
    }
    // Also reached after a failure: unwritten lines are given up, so the buffer stays bounded and
    // no part of it is written twice.
    m_buffer.clear();
    m_bufferedLines = 0;
}

void LogFileOutput::checkRotation()
{
    const QFileInfo latest(latestPath());
    if (!latest.exists()) {
        // Removed under us (by the old-log clean-up): start a new file.
        if (m_file.isOpen()) {
            // On Unix the open handle still refers to the removed file, and lines written through
            // it would vanish with it.
            m_file.close();
            open();
        }
        return;
    }
    if (latest.size() > kMaxFileSize)
        rotate();
}

bool LogFileOutput::rotate()
{
    // Windows does not rename a file that is held open.
    m_file.close();
    const QString target = rotatedPath();
    const bool renamed = QFile::rename(latestPath(), target);
    if (renamed) {
        takeAwayOthersRights(target, ownerOnlyFile);
        removeOldestRotated();
    } else {
        reportError(QStringLiteral("cannot rotate %1 to %2").arg(latestPath(), target));
    }
    // Needed after a failed rename too: the old file was closed above and is opened again for
    // appending.
    open();
    return renamed;
}

void LogFileOutput::removeOldestRotated()
{
    // Named after their rotation time: the name orders them, oldest first.
    QStringList rotated = QDir(m_folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    rotated.removeOne(QStringLiteral("latest.log"));
    // With 23 rotated files, i runs over 0, 1 and 2, and the 20 newest stay.
    for (qsizetype i = 0; i + kMaxRotatedFiles < rotated.size(); ++i)
        QFile::remove(m_folder + QLatin1Char('/') + rotated.at(i));
}

QString LogFileOutput::rotatedPath() const
{
    const QString stem = m_folder + QLatin1Char('/')
                         + toLocalDateTime(Clock::current()->now()).toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz"));
    QString path = stem + QStringLiteral(".log");
    // QFile::rename() does not overwrite an existing file, so a free name has to be found first.
    for (int taken = 1; QFileInfo::exists(path); ++taken)
        path = stem + QStringLiteral("-%1.log").arg(taken);
    return path;
}

bool LogFileOutput::open()
{
    // Repeated at each open, as the folder may have been removed since the last one.
    makeFolder(m_folder);
    m_file.setFileName(latestPath());
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnlyFile)) {
        // A file from a version that left it readable by others.
        takeAwayOthersRights(latestPath(), ownerOnlyFile);
        return true;
    }
    reportError(QStringLiteral("cannot open %1: %2").arg(latestPath(), m_file.errorString()));
    return false;
}

// Writes to stderr directly: a report sent through Log would come back into this output.
void LogFileOutput::reportError(const QString &what) const
{
    std::fprintf(stderr, "log file output: %s\n", what.toUtf8().constData());
}
