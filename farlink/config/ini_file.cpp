/*
 * Looks up single keys in an ini file. getIniInt and getIniString both go through readIniFile,
 * which copies the whole file under one process-wide lock, drops the CR of each CR LF and passes
 * the text to findIniValue. Parsing works on that private copy after the lock is released. A
 * missing file, an overlong file and a missing key all end as nullopt, which the getters turn into
 * the caller's default.
 */
#include "farlink/config/ini_file.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace farlink {

namespace {
std::mutex iniReadLock;

constexpr size_t kTextLimit = 4095;
constexpr size_t kIntegerLimit = 31;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
} // namespace

CIniFile::CIniFile(std::string path)
    : m_path(std::move(path))
{
}

bool CIniFile::isTooLong() const
{
    std::lock_guard guard(iniReadLock);
    // Opening at the end makes tellg the file size. It counts raw bytes, as the check in
    // readIniFile does, so both agree on files with CR LF.
    std::ifstream file(m_path, std::ios::binary | std::ios::ate);
    return file && static_cast<size_t>(file.tellg()) > kMaxFileSize;
}

std::optional<std::string> CIniFile::readIniFile(const std::string &section, const std::string &key, size_t limit) const
{
    std::string text;
    {
        std::lock_guard guard(iniReadLock);
        std::ifstream file(m_path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream content;
        content << file.rdbuf();
        text = content.str();
    }
    if (text.size() > kMaxFileSize)
        return std::nullopt;
    // Text mode: CR LF arrives as a line feed.
    std::string normalised;
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        normalised.push_back(text[i]);
    }
    std::optional<std::string> value = findIniValue(section, key, normalised);
    if (value && value->size() > limit)
        value->resize(limit);
    return value;
}

// The default covers only a missing value. A value that is present but not numeric gives 0, and
// "12x" gives 12.
int32_t CIniFile::getIniInt(const std::string &section, const std::string &key, int32_t defaultValue) const
{
    const std::optional<std::string> value = readIniFile(section, key, kIntegerLimit);
    return value ? std::atoi(value->c_str()) : defaultValue;
}

std::string CIniFile::getIniString(const std::string &section, const std::string &key,
                                   const std::string &defaultValue) const
{
    const std::optional<std::string> value = readIniFile(section, key, kTextLimit);
    if (value)
        return *value;
    return defaultValue.substr(0, kTextLimit);
}

std::optional<std::string> CIniFile::findIniValue(const std::string &section, const std::string &key,
                                                  const std::string &text)
{
    size_t scan = 0;
    while (scan < text.size()) {
        // A section header: "[" at the start of the text or of a line.
        const size_t open = text.find('[', scan);
        if (open == std::string::npos)
            return std::nullopt;
        scan = open + 1;
        // A bracket inside a line, as in "a=[x]", is no header; the search goes on just behind it.
        if (open != 0 && !isLineEnd(text[open - 1]))
            continue;
        size_t close = text.find(']', open + 1);
        // Without a closing bracket the name runs to the end of the text, so no body is left to
        // search and the result is nullopt.
        if (close == std::string::npos)
            close = text.size();
        if (text.compare(open + 1, close - open - 1, section) != 0 || close - open - 1 != section.size())
            continue;
        size_t line = close + 1;
        // This also skips blanks behind the header, so in "[Public] a=1" the key counts. Only the
        // first body line loses its indentation this way; on later lines leading blanks belong to
        // the key.
        while (line < text.size() && (text[line] == ' ' || text[line] == '\t' || text[line] == '\n'))
            ++line;
        // The body runs line by line up to a "[" that starts a line.
        while (line < text.size()) {
            if (text[line] == '[' && (line == 0 || isLineEnd(text[line - 1])))
                break;
            size_t end = line;
            while (end < text.size() && !isLineEnd(text[end]))
                ++end;
            const std::string_view current(text.data() + line, end - line);
            // Moves on before the tests below, so their continue cannot loop on the same line.
            line = end < text.size() ? end + 1 : end;
            if (current.empty() || current.front() == ';' || current.front() == '=')
                continue;
            const size_t equals = current.find('=');
            if (equals == std::string_view::npos)
                continue;
            // The match is exact: "WinSize =256" does not match WinSize. The value starts right
            // after the first "=" and keeps blanks and further "=" signs.
            if (current.substr(0, equals) == key)
                return std::string(current.substr(equals + 1));
        }
        // The section ended without the key. The scan resumes at the next header, which is how a
        // repeated section gets its turn.
        scan = line;
    }
    return std::nullopt;
}

} // namespace farlink
