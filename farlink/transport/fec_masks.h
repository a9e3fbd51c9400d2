#pragma once
// Parity masks of the forward error correction: 8 base masks, one per parity
// index, and their 247 combinations, all part of the tunnel protocol.
#include <cstdint>
#include <memory>
#include <vector>

namespace farlink {

// Bit i lies in byte i / 8 with value 0x80 >> (i % 8).
class VBitVec
{
public:
    explicit VBitVec(int bitCount = 0);
    virtual ~VBitVec() = default;

    bool setMaskPattern(uint8_t pattern, int period);
    bool xorOf(const VBitVec &a, const VBitVec &b);
    bool xorWith(const VBitVec &other);
    // Set bits among bits 0 to n - 1.
    uint32_t countBits(int n) const;

    bool test(int i) const { return (m_bytes[static_cast<size_t>(i) / 8] & (0x80 >> (i % 8))) != 0; }
    void set(int i, bool on);
    int bitCount() const { return m_bitCount; }
    int byteCount() const { return static_cast<int>(m_bytes.size()); }
    const uint8_t *bytes() const { return m_bytes.data(); }
    uint8_t *bytes() { return m_bytes.data(); }

    // Which parity packets, XORed together, cover this mask's positions.
    uint8_t tag = 0;

private:
    int m_bitCount;
    std::vector<uint8_t> m_bytes;
};

class CFECHelper
{
public:
    static constexpr int kMaskCount = 255;

    CFECHelper() = default;
    virtual ~CFECHelper() = default;

    // Always builds all 255 masks; the second argument is not used.
    bool buildFecMasks(uint32_t maskWidth, int largestParityCount);

    const std::vector<std::unique_ptr<VBitVec>> &masks() const { return m_masks; }
    uint32_t maskWidth() const { return m_width; }

private:
    std::vector<std::unique_ptr<VBitVec>> m_masks;
    uint32_t m_width = 0;
};

// XORs a payload into another, eight bytes at a time, as parity packets are
// built and lost packets rebuilt.
void xorInto(uint8_t *target, const uint8_t *source, int length);

} // namespace farlink
