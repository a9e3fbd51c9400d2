#include "nas_sdk/log/log_file_output.h"

#include "nas_sdk/util/clock.h"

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

QString LogFileOutput::latestPath() const
{
    return m_folder + QStringLiteral("/latest.log");
}

void LogFileOutput::start()
{
    checkRotation();
    if (!m_file.isOpen())
        open();
    const std::shared_ptr<Clock> clock = Clock::current();
    clock->repeat(2s, this, [this] { flush(); });
    clock->repeat(60s, this, [this] { checkRotation(); });
}

void LogFileOutput::write(LogLevel level, const QString &line)
{
    m_buffer += line.toUtf8();
    m_buffer += '\n';
    ++m_bufferedLines;
    if (level >= LogLevel::warning || m_bufferedLines > kMaxBufferedLines)
        flush();
}

void LogFileOutput::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (!m_file.isOpen() && !open()) {
        // Nowhere to write: drop the lines rather than grow without bound.
        m_buffer.clear();
        m_bufferedLines = 0;
        return;
    }
    if (m_file.write(m_buffer) != m_buffer.size() || !m_file.flush())
        reportError(QStringLiteral("cannot write %1: %2").arg(latestPath(), m_file.errorString()));
    m_buffer.clear();
    m_bufferedLines = 0;
}

void LogFileOutput::checkRotation()
{
    const QFileInfo latest(latestPath());
    if (!latest.exists()) {
        // Removed under us (by the old-log clean-up): start a new file.
        if (m_file.isOpen()) {
            m_file.close();
            open();
        }
        return;
    }
    if (latest.size() <= kMaxFileSize)
        return;
    m_file.close();
    const QString rotatedName = toLocalDateTime(Clock::current()->now())
                                    .toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz"))
                                + QStringLiteral(".log");
    if (!QFile::rename(latestPath(), m_folder + QLatin1Char('/') + rotatedName))
        reportError(QStringLiteral("cannot rotate %1 to %2").arg(latestPath(), rotatedName));
    open();
}

bool LogFileOutput::open()
{
    QDir().mkpath(m_folder);
    m_file.setFileName(latestPath());
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    reportError(QStringLiteral("cannot open %1: %2").arg(latestPath(), m_file.errorString()));
    return false;
}

void LogFileOutput::reportError(const QString &what) const
{
    std::fprintf(stderr, "log file output: %s\n", what.toUtf8().constData());
}
