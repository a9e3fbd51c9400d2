#pragma once
// Bytes in flight in one direction of a proxied connection: written at the
// write position, sent from the read position.
#include <cstdint>
#include <memory>

namespace farlink {

class CLineBuffer
{
public:
    static constexpr uint32_t kCapacity = 524288;
    // Kept free behind the data for a terminating zero.
    static constexpr uint32_t kReserve = 8;

    CLineBuffer();
    virtual ~CLineBuffer() = default;
    CLineBuffer(const CLineBuffer &) = delete;
    CLineBuffer &operator=(const CLineBuffer &) = delete;

    uint32_t freeSpace() const { return kCapacity - m_write - kReserve; }
    uint32_t unsent() const { return m_write - m_read; }
    uint8_t *writeArea() { return m_data.get() + m_write; }
    const uint8_t *readArea() const { return m_data.get() + m_read; }
    // Adds n received bytes and puts a zero behind them.
    void commitWritten(uint32_t n);
    // n bytes have been sent; an emptied buffer starts over, a full tail is compacted.
    void consume(uint32_t n);

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_read = 0;
    uint32_t m_write = 0;
};

} // namespace farlink
