// The parity masks: base patterns, combination order and tags, coverage.
#include "farlink/transport/fec_masks.h"

#include <gtest/gtest.h>

#include <set>

using namespace farlink;

namespace {
std::set<int> positions(const VBitVec &mask, int groupSize = 16)
{
    std::set<int> set;
    for (int i = 0; i < groupSize; ++i)
        if (mask.test(i))
            set.insert(i);
    return set;
}

// Which lost pairs of a 16-group with two parity packets the search rebuilds,
// following the receiver's rule step by step.
bool pairRecoverable(const CFECHelper &fec, int lostA, int lostB)
{
    std::set<int> missing{lostA, lostB};
    // The tags of the first two base masks together, 0x80 | 0x40. A mask that needs another parity
    // packet is skipped, which leaves the tags 0x80, 0x40 and 0xC0.
    const uint8_t parityBits = 0xC0;
    while (!missing.empty()) {
        const VBitVec *best = nullptr;
        int rebuilt = -1;
        for (const auto &mask : fec.masks()) {
            if ((mask->tag & ~parityBits) != 0)
                continue;
            int hits = 0, hit = -1;
            for (int m : missing)
                if (mask->test(m))
                    ++hits, hit = m;
            // A mask can rebuild a packet only when exactly one of its positions is missing; with
            // two gaps the parity gives just their combination.
            if (hits != 1)
                continue;
            // The mask with the fewest positions wins, and on a tie the earlier one in the list
            // stays.
            if (!best || mask->countBits(16) < best->countBits(16))
                best = mask.get(), rebuilt = hit;
        }
        if (!best)
            return false;
        // A rebuilt packet counts as present in the next pass. For the pair 3 and 4, mask 0x40
        // covers 4 alone and rebuilds it, then 0xC0 rebuilds 3. Each pass removes one entry or
        // gives up, so the loop ends.
        missing.erase(rebuilt);
    }
    return true;
}
} // namespace

TEST(FecMasks, BaseMasksAndTableRows)
{
    CFECHelper fec;
    ASSERT_TRUE(fec.buildFecMasks(128, 8));
    const auto &m = fec.masks();
    ASSERT_EQ(m.size(), 255u);
    struct Row
    {
        size_t index;
        uint8_t tag;
        std::set<int> positions;
    };
    // From row 8 on, rows are exclusive-or combinations of the base masks in their tag. Row 8
    // joins rows 0 and 1: position 0 is in both and cancels, 1 comes from the first and 12 from
    // the second.
    const Row rows[] = {
        {0, 0x80, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15}},
        {1, 0x40, {0, 2, 4, 6, 8, 10, 12, 14}},
        {2, 0x20, {0, 3, 6, 9, 12, 15}},
        {3, 0x10, {1, 4, 7, 10, 13}},
        {4, 0x08, {0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 15}},
        {5, 0x04, {0, 2, 3, 4, 6, 7, 9, 10, 11, 13, 14}},
        {6, 0x02, {1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 15}},
        {7, 0x01, {0, 1, 4, 5, 7, 8, 11, 12, 14, 15}},
        {8, 0xC0, {1, 3, 5, 7, 9, 11, 12, 13, 14, 15}},
        {14, 0x81, {2, 3, 6, 9, 10, 12, 13, 14}},
        {35, 0x03, {0, 2, 6, 7, 9, 13, 14}},
        {36, 0xE0, {0, 1, 5, 6, 7, 11, 13, 14}},
        {91, 0x07, {3, 4, 10, 11}},
        {92, 0xF0, {0, 4, 5, 6, 10, 11, 14}},
        {254, 0xFF, {1, 4, 5, 7, 8, 10, 11, 13, 15}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(m[row.index]->tag, row.tag) << row.index;
        EXPECT_EQ(positions(*m[row.index]), row.positions) << row.index;
    }
    EXPECT_EQ(m[0]->countBits(16), 14u);
    EXPECT_EQ(m[8]->countBits(16), 10u);
    // Base mask 0 covers every position above the group except 12 and 14.
    EXPECT_TRUE(m[0]->test(127));
    // bitCount is the length of the vector, whereas countBits above counts the set bits.
    EXPECT_EQ(m[0]->bitCount(), 128);
}

TEST(FecMasks, ListOrderBySizeThenLexicographic)
{
    CFECHelper fec;
    fec.buildFecMasks(128, 2);
    // Start index per combination size, from the binomial counts 8, 28, 56, 70, 56, 28, 8 and 1.
    // Entry 0 is a filler, and the last entry closes the range of size 8.
    const size_t firstOfSize[] = {0, 0, 8, 36, 92, 162, 218, 246, 254, 255};
    for (int size = 1; size <= 8; ++size)
        for (size_t i = firstOfSize[size]; i < firstOfSize[size + 1]; ++i)
            EXPECT_EQ(std::popcount(fec.masks()[i]->tag), size) << i;
    // Within size 2: {0,1}, {0,2}, ... {0,7}, {1,2}, ...
    EXPECT_EQ(fec.masks()[9]->tag, 0xA0);
    // Seven pairs contain base mask 0 and fill 8 to 14, so {1,2} comes at 15.
    EXPECT_EQ(fec.masks()[15]->tag, 0x60);
}

TEST(FecMasks, TwoParityCoverageOfLostPairs)
{
    CFECHelper fec;
    fec.buildFecMasks(128, 8);
    int recoverable = 0;
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            recoverable += pairRecoverable(fec, a, b) ? 1 : 0;
    // Of 120 pairs, 44 lie in the same masks and cannot be told apart. Six positions are in both
    // masks, eight in the first alone and two in the second alone: 15 + 28 + 1 = 44.
    EXPECT_EQ(recoverable, 76);
    EXPECT_TRUE(pairRecoverable(fec, 3, 4));
    EXPECT_TRUE(pairRecoverable(fec, 12, 4));
    EXPECT_FALSE(pairRecoverable(fec, 12, 14));
    EXPECT_FALSE(pairRecoverable(fec, 2, 6));
    EXPECT_FALSE(pairRecoverable(fec, 1, 3));
}

TEST(FecMasks, CountBitsCountsWholeBytesThenTheRest)
{
    VBitVec v(20);
    v.setMaskPattern(0xFF, 8);
    EXPECT_EQ(v.countBits(20), 20u);
    // One whole byte plus three bits of the next: 8 + 3.
    EXPECT_EQ(v.countBits(11), 11u);
    v.setMaskPattern(0x80, 2);
    // The pattern is two bits long, a one and a zero, so half of the 20 positions are set.
    EXPECT_EQ(v.countBits(20), 10u);
}
