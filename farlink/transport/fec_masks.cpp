/*
 * Builds the table of bit masks that tells which packets of a group each parity packet, or each
 * XOR of several, covers. buildFecMasks fills the first eight entries from repeating bit patterns
 * and derives the others from them by XOR, so those eight must be final before the combining
 * starts. The receiver searches the table for a mask with one missing packet and rebuilds that
 * packet with xorInto.
 */
#include "farlink/transport/fec_masks.h"

#include "farlink/config/wire_settings.h"

#include <bit>
#include <cstring>

namespace farlink {

VBitVec::VBitVec(int bitCount)
    : m_bitCount(bitCount > 0 ? bitCount : 0)
    , m_bytes(static_cast<size_t>((m_bitCount + 7) / 8), 0)
{
}

void VBitVec::set(int i, bool on)
{
    const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
    if (on)
        m_bytes[static_cast<size_t>(i) / 8] |= bit;
    else
        m_bytes[static_cast<size_t>(i) / 8] &= static_cast<uint8_t>(~bit);
}

// Position i takes bit i % period of the pattern, counted from its top bit, so the period must be
// 1 to 8. Pattern 0xA0 with period 3 repeats 1, 0, 1 and sets positions 0, 2, 3, 5, 6 and so on.
bool VBitVec::setMaskPattern(uint8_t pattern, int period)
{
    for (int i = 0; i < m_bitCount; ++i) {
        const int r = i % period;
        set(i, ((pattern >> (7 - r)) & 1) != 0);
    }
    return true;
}

bool VBitVec::xorOf(const VBitVec &a, const VBitVec &b)
{
    for (size_t j = 0; j < a.m_bytes.size() && j < m_bytes.size() && j < b.m_bytes.size(); ++j)
        m_bytes[j] = a.m_bytes[j] ^ b.m_bytes[j];
    return true;
}

bool VBitVec::xorWith(const VBitVec &other)
{
    for (size_t j = 0; j < other.m_bytes.size() && j < m_bytes.size(); ++j)
        m_bytes[j] ^= other.m_bytes[j];
    return true;
}

uint32_t VBitVec::countBits(int n) const
{
    if (n > m_bitCount)
        n = m_bitCount;
    uint32_t count = 0;
    const int wholeBytes = n / 8;
    for (int j = 0; j < wholeBytes; ++j)
        count += static_cast<uint32_t>(std::popcount(m_bytes[static_cast<size_t>(j)]));
    // The bits left over, one by one: for n = 20, bits 16 to 19.
    for (int i = wholeBytes * 8; i < n; ++i)
        count += test(i) ? 1u : 0u;
    return count;
}

bool CFECHelper::buildFecMasks(uint32_t maskWidth, int /*largestParityCount*/)
{
    m_width = maskWidth;
    m_masks.clear();
    const int width = static_cast<int>(maskWidth);
    for (int k = 0; k < 8; ++k) {
        auto mask = std::make_unique<VBitVec>(width);
        mask->setMaskPattern(wire::kBaseMasks[k].pattern, wire::kBaseMasks[k].period);
        mask->tag = static_cast<uint8_t>(0x80 >> k);
        m_masks.push_back(std::move(mask));
    }
    // Cleared before any combination is formed, since the XORs below take over the gaps of mask 0.
    for (int removed : wire::kBaseMask0Removed) {
        if (removed < width)
            m_masks[0]->set(removed, false);
    }
    // Combinations by size, each size in lexicographic order of its index list.
    for (int size = 2; size <= 8; ++size) {
        int members[8];
        for (int i = 0; i < size; ++i)
            members[i] = i;
        for (;;) {
            // A position covered by an even number of members cancels out, just as its payload
            // does when the parity packets are XORed; the tag still names every member.
            auto mask = std::make_unique<VBitVec>(width);
            mask->xorOf(*m_masks[static_cast<size_t>(members[0])], *m_masks[static_cast<size_t>(members[1])]);
            uint8_t tag = m_masks[static_cast<size_t>(members[0])]->tag | m_masks[static_cast<size_t>(members[1])]->tag;
            for (int i = 2; i < size; ++i) {
                mask->xorWith(*m_masks[static_cast<size_t>(members[i])]);
                tag |= m_masks[static_cast<size_t>(members[i])]->tag;
            }
            mask->tag = tag;
            m_masks.push_back(std::move(mask));
            // Next index list: raise the rightmost member that can still move.
            int i = size - 1;
            // Member i can go no higher than 8 - size + i, which leaves room for those after it:
            // {0, 1, 7} becomes {0, 2, 3}, and {5, 6, 7} ends size 3.
            while (i >= 0 && members[i] == 8 - size + i)
                --i;
            if (i < 0)
                break;
            ++members[i];
            for (int j = i + 1; j < size; ++j)
                members[j] = members[j - 1] + 1;
        }
    }
    return true;
}

void xorInto(uint8_t *target, const uint8_t *source, int length)
{
    for (int i = 0; i + 8 <= length; i += 8) {
        uint64_t a, b;
        // Copying through memcpy lets both buffers lie at any alignment.
        std::memcpy(&a, target + i, 8);
        std::memcpy(&b, source + i, 8);
        a ^= b;
        std::memcpy(target + i, &a, 8);
    }
}

} // namespace farlink
