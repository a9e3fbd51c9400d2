/*
 * Writes printf-style lines with time and thread id to a file, filtered by a bit mask that is
 * fixed at construction. logAtLevel filters and then hands over to writeLogLine, which formats,
 * writes, flushes and rotates under one lock, so lines from several threads do not mix. A null
 * m_file means the logger is silent, whether by its mask, an empty path or a failed open.
 */
#include "farlink/config/logger.h"

#include "farlink/util/text_util.h"

#include <cstdarg>
#include <string>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace farlink {

namespace {
constexpr size_t kLineLimit = 8192;

struct LevelWord
{
    const char *word;
    uint8_t bit;
};
constexpr LevelWord kLevelWords[] = {
    {"DEBUG", LogDebug}, {"ERROR", LogError}, {"NETWORK", LogNetwork}, {"GLOBAL", LogGlobal},
    {"P2P", LogP2P},     {"MSG", LogMsg},     {"BUFFER", LogBuffer},
};

// The kernel's thread id, as ps and /proc show it, not the pthread handle.
unsigned currentThreadId()
{
    return static_cast<unsigned>(::syscall(SYS_gettid));
}
} // namespace

// Words combine by OR: "ERROR,P2P" gives 2 | 16 = 18. CRITICAL and NONE are tested after the table
// because they replace the mask, and NONE comes last, so it wins over CRITICAL too.
uint8_t parseLogMask(const std::string &text)
{
    if (text.empty())
        return 0;
    uint8_t mask = 0;
    for (const LevelWord &level : kLevelWords) {
        if (text.find(level.word) != std::string::npos)
            mask |= level.bit;
    }
    if (text.find("CRITICAL") != std::string::npos)
        mask = LogCritical;
    if (text.find("NONE") != std::string::npos)
        mask = 0;
    return mask;
}

// A logger that opens no file also leaves its path empty, so path() does not tell which file was
// asked for.
CLogger::CLogger(const std::string &path, uint8_t levelMask, int32_t sizeLimit)
    : m_mask(levelMask)
{
    if (levelMask == 0 || path.empty())
        return;
    m_sizeLimit = sizeLimit;
    m_path = path;
    m_file = std::fopen(m_path.c_str(), "a");
}

CLogger::~CLogger()
{
    if (m_file)
        std::fclose(m_file);
}

bool CLogger::hasFile() const
{
    std::lock_guard guard(m_lock);
    return m_file != nullptr;
}

void CLogger::logAtLevel(uint8_t level, const char *format, ...)
{
    // Lines outside the mask never take the lock.
    if ((level & m_mask) == 0)
        return;
    va_list args;
    va_start(args, format);
    writeLogLine(format, args, level);
    va_end(args);
}

void CLogger::writeLogLine(const char *format, va_list args, uint8_t level)
{
    if ((level & m_mask) == 0)
        return;
    std::lock_guard guard(m_lock);
    if (!m_file)
        return;
    char message[kLineLimit];
    std::vsnprintf(message, sizeof message, format, args);
    char stamp[64];
    formatLocalTime(stamp, sizeof stamp);
    // The whole line is cut at 8191 characters, line feed included.
    std::string line = "[" + std::string(stamp) + "]\t" + std::to_string(currentThreadId()) + "\t" + message + "\n";
    if (line.size() > kLineLimit - 1)
        line.resize(kLineLimit - 1);
    std::fputs(line.c_str(), m_file);
    std::fflush(m_file);
    rotateLogFile();
}

// The caller must hold m_lock and m_file must be open. Rotation comes after the write, so a file
// can pass the limit by one line, and a single backup is kept.
void CLogger::rotateLogFile()
{
    const long position = std::ftell(m_file);
    if (static_cast<int32_t>(position) <= m_sizeLimit)
        return;
    std::fclose(m_file);
    const std::string backup = backupPath();
    std::remove(backup.c_str());
    std::rename(m_path.c_str(), backup.c_str());
    // Append mode keeps the old content if the rename failed; the next line then tries again. If
    // the open fails, m_file is null and later lines are dropped.
    m_file = std::fopen(m_path.c_str(), "a");
}

} // namespace farlink
