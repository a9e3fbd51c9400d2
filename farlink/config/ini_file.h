#pragma once
// Reader of the tunnel's ini file. The file is read anew for every key, and
// reads never overlap within the process.
#include <cstdint>
#include <optional>
#include <string>

namespace farlink {

class CIniFile
{
public:
    // Longest file the reader takes; a longer one is refused as a whole
    // rather than read cut off in the middle of a line.
    static constexpr size_t kMaxFileSize = 16383;

    explicit CIniFile(std::string path);
    virtual ~CIniFile() = default;

    // atoi of the value (at most 31 characters) when found, else the default.
    int32_t getIniInt(const std::string &section, const std::string &key, int32_t defaultValue) const;
    // The value, at most 4095 characters, when found, else the default.
    std::string getIniString(const std::string &section, const std::string &key, const std::string &defaultValue) const;
    // The raw value cut to `limit` characters, or nothing when the key is missing.
    std::optional<std::string> readIniFile(const std::string &section, const std::string &key, size_t limit) const;
    // True when the file exists but is too long to be read.
    bool isTooLong() const;

    // Finds the value of a key in ini text; the first match wins, repeated sections included.
    static std::optional<std::string> findIniValue(const std::string &section, const std::string &key,
                                                   const std::string &text);

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace farlink
