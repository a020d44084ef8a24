#include "ape/RangeEncoder.h"

#include <algorithm>
#include <bit>

namespace ape {

namespace {

// Fixed model of the quotient ("overflow") symbol: cumulative frequencies and widths of
// symbols 0..20 out of 65536. Symbols 21..63 each have width 1 at 65472 + symbol;
// symbol 63 announces a 32-bit quotient that follows as two 16-bit values.
constexpr uint32_t kOverflowCum[21] = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492,
};
constexpr uint32_t kOverflowWidth[21] = {
    19578, 16582, 12257, 7906, 4576, 2366, 1170, 536, 261, 119, 65,
    31,    19,    10,    6,    3,    3,    2,    1,   1,   1,
};
constexpr uint32_t kEscapeSymbol = 63;

} // namespace

void RangeEncoder::reset()
{
    m_low = 0;
    m_range = kTop;
    m_pending = 0;
    m_buffer = 0;
}

void RangeEncoder::finish()
{
    normalize();
    const uint32_t last = (m_low >> kShift) + 1;
    if (last > 0xFF) {
        m_out.put(static_cast<uint8_t>(m_buffer + 1));
        m_out.putRepeated(0x00, m_pending);
    } else {
        m_out.put(static_cast<uint8_t>(m_buffer));
        m_out.putRepeated(0xFF, m_pending);
    }
    m_pending = 0;
    // The decoder reads four bytes ahead of the last symbol.
    m_out.put(static_cast<uint8_t>(last & 0xFF));
    m_out.put(0);
    m_out.put(0);
    m_out.put(0);
}

void encodeResidual(RangeEncoder& coder, ResidualModel& model, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t code = value > 0 ? 2 * v - 1 : 0u - 2 * v;

    const uint32_t pivot = std::max(model.kSum >> 5, 1u);
    const uint32_t overflow = code / pivot;
    const uint32_t base = code - overflow * pivot;

    if (overflow < 21) {
        coder.encodeShift16(kOverflowCum[overflow], kOverflowWidth[overflow]);
    } else if (overflow < kEscapeSymbol) {
        coder.encodeShift16(65472 + overflow, 1);
    } else {
        coder.encodeShift16(65472 + kEscapeSymbol, 1);
        coder.encodeShift16(overflow >> 16, 1);
        coder.encodeShift16(overflow & 0xFFFF, 1);
    }

    if (pivot < (1u << 16)) {
        coder.encodeUniform(base, pivot);
    } else {
        const int bits = std::bit_width(pivot) - 16;
        coder.encodeUniform(base >> bits, (pivot >> bits) + 1);
        coder.encodeUniform(base & ((1u << bits) - 1), 1u << bits);
    }

    model.kSum += (code + 1) / 2 - ((model.kSum + 16) >> 5);
}

} // namespace ape
