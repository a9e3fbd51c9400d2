#pragma once
// The encoding of the session-creation texts shared with the portal: a
// keyed scramble of the bytes, then Base64.
#include <cstdint>
#include <string>

namespace farlink {

// n > 0 rotates right by n positions, n < 0 left by -n.
void rotateBuffer(uint8_t *bytes, size_t length, int n);
void scrambleBuffer(uint8_t *bytes, size_t length);
void descrambleBuffer(uint8_t *bytes, size_t length);

std::string base64Encode(const uint8_t *bytes, size_t length);
// A text whose length is not a multiple of 4 decodes to nothing.
std::string base64Decode(const std::string &text);

std::string encodeSessionText(const std::string &text);
std::string decodeSessionText(const std::string &text);

// Percent-escapes everything but unreserved URL characters.
std::string escapeUrlValue(const std::string &value);

} // namespace farlink
