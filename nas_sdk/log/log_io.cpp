/*
 * Sets up one thread's logger and writes its lines to console and file. install() registers the
 * logger and starts init(), which makes the folder, then the outputs, and only then marks the
 * logger ready. From there write() turns a message into its final line and passes it to both
 * outputs as its route asks. On the main thread init() also has old logs deleted on a pool thread.
 */
#include "nas_sdk/log/log_io.h"

#include "nas_sdk/log/log_line.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/thread_context.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cstdio>

namespace {

// A version-1 (time-based) UUID with a random clock sequence and a random
// multicast node, as RFC 4122 allows when no hardware address is used.
QUuid timeBasedUuid()
{
    constexpr quint64 kGregorianToUnix100ns = 0x01B21DD213814000ULL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // UUID time counts steps of 100 ns from the start of the Gregorian calendar, hence the
    // division by 100 and the added offset.
    const quint64 ticks = quint64(since1970.count() / 100) + kGregorianToUnix100ns;
    QRandomGenerator *random = QRandomGenerator::global();
    const quint32 clockSequence = random->bounded(1u << 14);
    // Bit 40 is the lowest bit of the node's first byte, the multicast bit, which no real network
    // card's address has set.
    const quint64 node = random->generate64() | (1ULL << 40);
    return QUuid(quint32(ticks & 0xFFFFFFFF), quint16((ticks >> 32) & 0xFFFF),
                 quint16(((ticks >> 48) & 0x0FFF) | 0x1000), uchar(((clockSequence >> 8) & 0x3F) | 0x80),
                 uchar(clockSequence & 0xFF), uchar(node >> 40), uchar(node >> 32), uchar(node >> 24),
                 uchar(node >> 16), uchar(node >> 8), uchar(node));
}

// Whether `path` is `keepFolder` or one of the folders that hold it.
bool holdsFolderInUse(const QString &path, const QString &keepFolder)
{
    // The added slash keeps "/log/a" from counting as a parent of "/log/ab".
    return keepFolder == path || keepFolder.startsWith(path + QLatin1Char('/'));
}

} // namespace

LogImpl::Location LogImpl::Location::forCurrentThread()
{
    Location location;
    location.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    location.isMainThread = ThreadContext::isMainThread();
    location.workerName = location.isMainThread ? QStringLiteral("main") : ThreadContext::threadName();
    return location;
}

LogImpl::LogImpl(Location location)
    : m_location(std::move(location))
{
}

LogImpl::~LogImpl() = default;

LogImpl &LogImpl::install(Location location)
{
    auto &log = static_cast<LogImpl &>(
        ThreadContext::current().set<Log>(std::make_unique<LogImpl>(std::move(location))));
    // The task runs at once up to its first co_await, so the outputs are set up when this returns.
    // Dropping the returned task does not stop the rest.
    log.init();
    return log;
}

QString LogImpl::folderName(const QString &workerName)
{
    QString name = workerName;
    // "a/b:c" becomes "abc"; names that differ only in these characters therefore share a folder.
    name.remove(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|])")));
    if (name.isEmpty())
        return timeBasedUuid().toString(QUuid::WithoutBraces);
    return name;
}

QString LogImpl::logRoot(const QString &documentsFolder)
{
    return documentsFolder + QStringLiteral("/log/zantrix");
}

QCoro::Task<> LogImpl::init()
{
    if (m_location.documentsFolder.isEmpty()) {
        std::fprintf(stderr, "log: no documents folder, lines are kept in memory\n");
        co_return;
    }
    // clean() compares paths as plain strings, so the root and the kept folder must be in the same
    // normal form.
    const QString root = QDir::cleanPath(logRoot(m_location.documentsFolder));
    const QString folder = root + QLatin1Char('/') + folderName(m_location.workerName);
    // Both are made by name because makeFolder() takes others' rights only off the path it is
    // given, not off parents that already exist.
    if (!LogFileOutput::makeFolder(root) || !LogFileOutput::makeFolder(folder)) {
        std::fprintf(stderr, "log: cannot create %s, lines are kept in memory\n", folder.toUtf8().constData());
        co_return;
    }
    m_console = std::make_unique<LogConsoleOutput>();
    m_console->start();
    m_file = std::make_unique<LogFileOutput>(folder);
    m_file->start();
    // Must follow the creation of the outputs: write() uses m_console without a check.
    markReady();

    if (m_location.isMainThread) {
        // Nothing of `this` is used after the wait: the logger may be gone by then.
        const QDateTime cutoff = toLocalDateTime(Clock::current()->now()).addSecs(-kMaxAgeSeconds);
        // clean() is static and gets copies of its arguments, so the pool thread touches no member
        // of the logger.
        QFuture<void> cleaned = QtConcurrent::run(&LogImpl::clean, root, cutoff, folder);
        co_await cleaned;
    }
}

void LogImpl::clean(const QString &path, const QDateTime &cutoff, const QString &keepFolder)
{
    const QFileInfo entry(path);
    // A link to a folder is not entered but handled like a file below, so that nothing outside the
    // log tree is deleted through it.
    if (entry.isDir() && !entry.isSymLink()) {
        const QFileInfoList children =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // Emptiness is judged before the children are visited: a folder whose last file goes in
        // this call stays until a later one.
        if (children.isEmpty()) {
            if (!holdsFolderInUse(path, keepFolder))
                QDir().rmdir(path);
            return;
        }
        for (const QFileInfo &child : children)
            clean(child.filePath(), cutoff, keepFolder);
        return;
    }
    // Kept whatever its age. Another worker's "latest.log" can be deleted here; that worker's
    // checkRotation() then begins a new one.
    if (path == keepFolder + QStringLiteral("/latest.log"))
        return;
    if (entry.lastModified() < cutoff)
        QFile::remove(path);
}

void LogImpl::write(LogLevel level, const LogMsg &message, LogRoute route)
{
    // Returns before the text is computed, so a trace message's producer is never run.
    if (level < LogLevel::debug)
        return;
    QString text;
    // A producer is the caller's code and may throw; its error becomes the line's text, so that
    // logging does not fail toward the caller.
    try {
        text = message.text();
    } catch (...) {
        text = QStringLiteral("(message failed: %1)").arg(describeError(std::current_exception()));
    }
    // Scrubbing comes before the cut: a secret split at the length limit would no longer match its
    // pattern.
    const QString line = formatLogLine(level, Clock::current()->now(), cappedLogText(scrubSecrets(text)));
    m_console->write(line, route == LogRoute::batched);
    if (m_file && route != LogRoute::consoleOnly)
        m_file->write(line, level >= LogLevel::warning && route == LogRoute::standard);
}
