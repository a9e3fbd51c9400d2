#pragma once
// Text and address helpers of the tunnel library.
#include <cstdint>
#include <string>
#include <vector>

namespace farlink {

// "50M" -> 50 * 2^20, "512K" -> 512 * 2^10; anything else 0.
uint32_t parseRate(const char *text);
int splitString(const std::string &text, const std::string &delimiter, std::vector<std::string> &pieces);
std::string trimString(const std::string &text);
std::string secondWord(const std::string &line);
// The device serial as lines and reports may show it: "***" and its last 4
// characters, or "***" alone when it has no more than 4. The serial is the
// only credential of session creation.
std::string maskSerial(const std::string &serial);
// "month-day hour:minute:second:millisecond" of the local time, no padding.
void formatLocalTime(char *buffer, size_t size);
bool isMulticastAddress(const char *text);
// True when the text must be resolved as a name (it is not a dotted IPv4 address).
bool isHostName(const char *text);

} // namespace farlink
