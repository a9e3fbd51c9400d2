/*
 * Turns a text into scrambled Base64 and back. encodeSessionText scrambles a copy of the bytes and
 * then encodes it; decodeSessionText undoes the two stages in the opposite order. The scramble
 * works in place with two rotations and two XOR passes, whose distances and keys come from
 * wireSettings(), so both ends must hold the same settings. escapeUrlValue stands apart and shares
 * nothing with that path.
 */
#include "farlink/session/session_codec.h"

#include "farlink/config/wire_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace farlink {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void xorWithKey(uint8_t *bytes, size_t length, const std::string &key)
{
    // An empty key leaves the bytes as they are; without this check the modulo below would divide
    // by zero.
    if (key.empty())
        return;
    for (size_t i = 0; i < length; ++i)
        bytes[i] ^= static_cast<uint8_t>(key[i % key.size()]);
}

uint8_t sextet(char c)
{
    const char *at = std::find(kAlphabet, kAlphabet + 64, c);
    // Characters outside the alphabet ("=" included) count as 0.
    return at == kAlphabet + 64 ? 0 : static_cast<uint8_t>(at - kAlphabet);
}

} // namespace

void rotateBuffer(uint8_t *bytes, size_t length, int n)
{
    if (n == 0 || length == 0)
        return;
    // Distances beyond the length wrap: n = 7 on the 5 bytes ABCDE gives 2, and the right rotation
    // yields DEABC.
    const size_t distance = static_cast<size_t>(std::abs(n)) % length;
    if (distance == 0)
        return;
    if (n > 0)
        std::rotate(bytes, bytes + (length - distance), bytes + length);
    else
        std::rotate(bytes, bytes + distance, bytes + length);
}

// The steps and their order are a contract with descrambleBuffer, which runs the inverse steps
// from last to first. Changing one side alone makes the texts unreadable.
void scrambleBuffer(uint8_t *bytes, size_t length)
{
    if (length == 0)
        return;
    const WireSettings &s = wireSettings();
    rotateBuffer(bytes, length, s.sessionRotation2);
    xorWithKey(bytes, length, s.sessionKey2);
    rotateBuffer(bytes, length, -s.sessionRotation1);
    xorWithKey(bytes, length, s.sessionKey1);
}

void descrambleBuffer(uint8_t *bytes, size_t length)
{
    if (length == 0)
        return;
    const WireSettings &s = wireSettings();
    xorWithKey(bytes, length, s.sessionKey1);
    rotateBuffer(bytes, length, s.sessionRotation1);
    xorWithKey(bytes, length, s.sessionKey2);
    rotateBuffer(bytes, length, -s.sessionRotation2);
}

std::string base64Encode(const uint8_t *bytes, size_t length)
{
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over fills two characters and two bytes fill three, with "=" making up the
    // four: the single byte 0x4D gives "TQ==".
    if (length - i == 1) {
        const uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (length - i == 2) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Decode(const std::string &text)
{
    if (text.empty() || text.size() % 4 != 0)
        return {};
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // Each group yields three bytes, padding included, and the surplus is cut off after the loop:
    // "TQ==" first gives 4D 00 00 and then loses two bytes.
    for (size_t i = 0; i < text.size(); i += 4) {
        const uint32_t v = (sextet(text[i]) << 18) | (sextet(text[i + 1]) << 12) | (sextet(text[i + 2]) << 6)
                           | sextet(text[i + 3]);
        out += static_cast<char>((v >> 16) & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
        out += static_cast<char>(v & 0xFF);
    }
    size_t padding = 0;
    if (text.back() == '=')
        ++padding;
    if (text[text.size() - 2] == '=')
        ++padding;
    out.resize(out.size() - padding);
    return out;
}

std::string encodeSessionText(const std::string &text)
{
    if (text.empty())
        return {};
    std::string bytes = text;
    scrambleBuffer(reinterpret_cast<uint8_t *>(bytes.data()), bytes.size());
    return base64Encode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

std::string decodeSessionText(const std::string &text)
{
    if (text.empty())
        return {};
    std::string bytes = base64Decode(text);
    descrambleBuffer(reinterpret_cast<uint8_t *>(bytes.data()), bytes.size());
    return bytes;
}

std::string escapeUrlValue(const std::string &value)
{
    std::string out;
    for (const char c : value) {
        // A negative char would be undefined behaviour in std::isalnum and would print as more
        // than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

} // namespace farlink
