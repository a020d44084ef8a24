#pragma once
// A growable byte buffer with a cheap append, used for the range coder's output.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ape {

class ByteSink {
public:
    explicit ByteSink(std::size_t initialCapacity = 1 << 16)
        : m_bytes(initialCapacity < 64 ? 64 : initialCapacity)
    {
    }

    void clear() { m_size = 0; }

    void put(uint8_t byte)
    {
        if (m_size == m_bytes.size())
            m_bytes.resize(m_bytes.size() * 2);
        m_bytes[m_size++] = byte;
    }

    void putRepeated(uint8_t byte, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            put(byte);
    }

    const uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_size; }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_size = 0;
};

} // namespace ape
