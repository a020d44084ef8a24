/*
 * Allocates with aligned_alloc and releases through a deleter that calls std::free. The unique_ptr
 * makes the array movable but not copyable.
 */
#pragma once
// A fixed-size, zero-initialised array aligned for SIMD loads.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace ape {

template <typename T>
class AlignedArray {
public:
    static constexpr std::size_t kAlignment = 64;

    explicit AlignedArray(std::size_t count) : m_count(count)
    {
        // aligned_alloc needs a size that is a multiple of the alignment, so the byte count is
        // rounded up. Ten doubles take 80 bytes and are stored in 128, and zero elements still get
        // one 64-byte block.
        const std::size_t bytes = (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
        void* p = std::aligned_alloc(kAlignment, bytes == 0 ? kAlignment : bytes);
        if (!p)
            throw std::bad_alloc();
        std::memset(p, 0, bytes == 0 ? kAlignment : bytes);
        m_data.reset(static_cast<T*>(p));
    }

    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    std::size_t size() const { return m_count; }
    T& operator[](std::size_t i) { return m_data.get()[i]; }
    const T& operator[](std::size_t i) const { return m_data.get()[i]; }
    void zero() { std::memset(m_data.get(), 0, m_count * sizeof(T)); }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> m_data;
    std::size_t m_count;
};

} // namespace ape
