/*
 * Collects output bytes in a vector that doubles when full, writing through a raw cursor; data()
 * and size() expose the bytes written since the last clear(), which keeps the storage for reuse.
 * Copying is deleted because a copy's cursors would still point into the source's storage.
 */
#pragma once
// A growable byte buffer with a cheap append, used for the range coder's output.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ape {

class ByteSink {
public:
    // Capacities below 64 are raised to 64, so grow() never doubles an empty vector.
    explicit ByteSink(std::size_t initialCapacity = 1 << 16)
        : m_bytes(initialCapacity < 64 ? 64 : initialCapacity),
          m_next(m_bytes.data()),
          m_end(m_bytes.data() + m_bytes.size())
    {
    }
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void clear() { m_next = m_bytes.data(); }

    void put(uint8_t byte)
    {
        if (m_next == m_end)
            grow();
        *m_next++ = byte;
    }

    void putRepeated(uint8_t byte, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            put(byte);
    }

    const uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return static_cast<std::size_t>(m_next - m_bytes.data()); }

private:
    void grow()
    {
        const std::size_t used = size();
        m_bytes.resize(m_bytes.size() * 2);
        m_next = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    std::vector<uint8_t> m_bytes;
    uint8_t* m_next;
    uint8_t* m_end;
};

} // namespace ape
