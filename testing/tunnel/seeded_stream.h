#pragma once
// A reproducible byte stream (xorshift64): the same seed gives the same
// bytes however the reads are cut, so a receiver can check a transfer
// byte for byte without holding it.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tunnel_testing {

class SeededStream
{
public:
    explicit SeededStream(uint64_t seed = 0x9E3779B97F4A7C15ull) : m_state(seed ? seed : 1) {}

    void fill(uint8_t *data, size_t length)
    {
        while (length > 0) {
            if (m_used == sizeof m_word)
                step();
            const size_t take = length < sizeof m_word - m_used ? length : sizeof m_word - m_used;
            std::memcpy(data, m_word + m_used, take);
            m_used += take;
            data += take;
            length -= take;
        }
    }

    // Compares the stream's next bytes with `data`; the stream moves on either way.
    bool matches(const uint8_t *data, size_t length)
    {
        uint8_t expected[4096];
        bool same = true;
        while (length > 0) {
            const size_t take = length < sizeof expected ? length : sizeof expected;
            fill(expected, take);
            same = same && std::memcmp(expected, data, take) == 0;
            data += take;
            length -= take;
        }
        return same;
    }

private:
    void step()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        std::memcpy(m_word, &m_state, sizeof m_word);
        m_used = 0;
    }

    uint64_t m_state;
    uint8_t m_word[8] = {};
    size_t m_used = sizeof m_word;
};

} // namespace tunnel_testing
