#include "farlink/session/line_buffer.h"

#include <cstring>

namespace farlink {

CLineBuffer::CLineBuffer()
    : m_data(std::make_unique<uint8_t[]>(kCapacity))
{
}

void CLineBuffer::commitWritten(uint32_t n)
{
    m_write += n;
    m_data[m_write] = 0;
}

void CLineBuffer::consume(uint32_t n)
{
    m_read += n;
    if (m_read >= m_write) {
        m_read = 0;
        m_write = 0;
        return;
    }
    // Move the rest to the front only when the free tail is short and the front is worth reusing.
    if (kCapacity - m_write < kCapacity / 4 && m_read > kCapacity / 4) {
        std::memmove(m_data.get(), m_data.get() + m_read, m_write - m_read);
        m_write -= m_read;
        m_read = 0;
    }
}

} // namespace farlink
