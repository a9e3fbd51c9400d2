#pragma once
// Level-masked, size-rotated log file writer.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace farlink {

enum LogLevel : uint8_t {
    LogDebug = 1,
    LogError = 2,
    LogNetwork = 4,
    LogGlobal = 8,
    LogP2P = 16,
    LogMsg = 32,
    LogCritical = 64,
    LogBuffer = 128,
};

// Level words found anywhere in the text, case-sensitive; "CRITICAL" alone
// wins over the others and "NONE" clears everything.
uint8_t parseLogMask(const std::string &text);

class CLogger
{
public:
    // The file is opened only for a non-zero mask and a non-empty path.
    CLogger(const std::string &path, uint8_t levelMask, int32_t sizeLimit);
    virtual ~CLogger();
    CLogger(const CLogger &) = delete;
    CLogger &operator=(const CLogger &) = delete;

    void logAtLevel(uint8_t level, const char *format, ...) __attribute__((format(printf, 3, 4)));

    uint8_t levelMask() const { return m_mask; }
    bool hasFile() const;
    const std::string &path() const { return m_path; }
    std::string backupPath() const { return m_path + "_bak"; }

private:
    void writeLogLine(const char *format, va_list args, uint8_t level);
    void rotateLogFile();

    mutable std::mutex m_lock;
    uint8_t m_mask;
    std::FILE *m_file = nullptr;
    int32_t m_sizeLimit = 0;
    std::string m_path;
};

} // namespace farlink
