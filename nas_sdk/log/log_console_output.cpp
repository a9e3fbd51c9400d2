/*
 * Gathers console lines as UTF-8 bytes and passes them to stdout in one write.
 */
#include "nas_sdk/log/log_console_output.h"

#include "nas_sdk/util/clock.h"

#include <cstdio>

using namespace std::chrono_literals;

LogConsoleOutput::~LogConsoleOutput()
{
    flush();
}

void LogConsoleOutput::start()
{
    Clock::current()->repeat(2s, this, [this] { flush(); });
}

void LogConsoleOutput::write(const QString &line, bool batched)
{
    m_batch += line.toUtf8();
    m_batch += '\n';
    ++m_batchedLines;
    // An unbatched line takes the waiting ones out ahead of it. The count includes the new line,
    // so the 2001st batched line flushes.
    if (!batched || m_batchedLines > kMaxBatchedLines)
        flush();
}

void LogConsoleOutput::flush()
{
    if (m_batch.isEmpty())
        return;
    std::fwrite(m_batch.constData(), 1, size_t(m_batch.size()), stdout);
    std::fflush(stdout);
    m_batch.clear();
    m_batchedLines = 0;
}
