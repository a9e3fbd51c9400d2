/*
 * Parses rates, words and IPv4 addresses out of text and formats serials and local time for
 * display. The functions keep no state between calls; secondWord() builds on splitString(), and
 * both address tests rest on platform::parseDottedAddress().
 */
#include "farlink/util/text_util.h"

#include "farlink/platform/socket_api.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace farlink {

uint32_t parseRate(const char *text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    if (length == 0 || length > 63)
        return 0;
    uint32_t unit = 0;
    if (text[length - 1] == 'M')
        unit = 1u << 20;
    else if (text[length - 1] == 'K')
        unit = 1u << 10;
    else
        return 0;
    const std::string number(text, length - 1);
    // atoi stops at the first character that is no digit, so "1.5M" gives 1 * 2^20 and a bare "K"
    // gives 0.
    return static_cast<uint32_t>(std::atoi(number.c_str())) * unit;
}

// Appends to pieces without clearing it; the return value is 0 on every path, so the result is in
// pieces alone. With " " as delimiter, "  a  b " yields "a" and "b".
int splitString(const std::string &text, const std::string &delimiter, std::vector<std::string> &pieces)
{
    if (text.empty() || delimiter.empty())
        return 0;
    size_t position = text.find_first_not_of(delimiter);
    if (position == std::string::npos)
        return 0;
    for (;;) {
        const size_t hit = text.find(delimiter, position);
        if (hit == std::string::npos) {
            pieces.push_back(text.substr(position));
            return 0;
        }
        std::string piece = text.substr(position, hit - position);
        position = hit + delimiter.size();
        if (position >= text.size()) {
            pieces.push_back(std::move(piece));
            return 0;
        }
        if (!piece.empty())
            pieces.push_back(std::move(piece));
    }
}

std::string trimString(const std::string &text)
{
    static const char *const kBlank = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

std::string secondWord(const std::string &line)
{
    std::vector<std::string> pieces;
    splitString(line, " ", pieces);
    return pieces.size() >= 2 ? pieces[1] : std::string();
}

std::string maskSerial(const std::string &serial)
{
    constexpr size_t kShown = 4;
    return serial.size() > kShown ? "***" + serial.substr(serial.size() - kShown) : "***";
}

void formatLocalTime(char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_mon counts from 0, hence the + 1; snprintf cuts the text to the buffer and still ends it
    // with a zero.
    std::snprintf(buffer, size, "%d-%d %d:%d:%d:%d", local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
}

bool isMulticastAddress(const char *text)
{
    const uint32_t address = ntohl(platform::parseDottedAddress(text));
    if (address == 0)
        return false;
    return address >= 0xE0000000u && address <= 0xEFFFFFFFu;
}

bool isHostName(const char *text)
{
    // The broadcast address has the same bits as INADDR_NONE, so the test below would take it for
    // a name.
    if (text && std::strcmp(text, "255.255.255.255") == 0)
        return false;
    return platform::parseDottedAddress(text) == INADDR_NONE;
}

} // namespace farlink
