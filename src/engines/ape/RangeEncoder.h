#pragma once
// Carry-less range coder of the Monkey's Audio bitstream (32-bit code, byte output,
// one leading byte that the decoder skips) and the adaptive coding of residuals.
#include "ape/ByteSink.h"

#include <cstdint>

namespace ape {

class RangeEncoder {
public:
    explicit RangeEncoder(ByteSink& out) : m_out(out) {}

    // Starts a new stream; the sink keeps what was written before.
    void reset();

    // A symbol with cumulative frequency `cum` and width `freq` out of 65536.
    void encodeShift16(uint32_t cum, uint32_t freq)
    {
        normalize();
        const uint32_t r = m_range >> 16;
        m_low += r * cum;
        m_range = r * freq;
    }

    // A value in [0, total) with uniform probability.
    void encodeUniform(uint32_t value, uint32_t total)
    {
        normalize();
        const uint32_t r = m_range / total;
        m_low += r * value;
        m_range = r;
    }

    // Flushes the coder so a decoder can read every symbol written so far.
    void finish();

private:
    static constexpr uint32_t kTop = 1u << 31;
    static constexpr uint32_t kBottom = kTop >> 8;
    static constexpr int kShift = 23;

    void normalize()
    {
        while (m_range <= kBottom)
            shiftByte();
    }

    // Moves the top byte of `low` out: written at once, or held back while a carry could
    // still change it (a run of 0xFF bytes).
    void shiftByte()
    {
        if (m_low < (0xFFu << kShift)) {
            m_out.put(static_cast<uint8_t>(m_buffer));
            if (m_pending != 0)
                flushPending(0xFF);
            m_buffer = m_low >> kShift;
        } else if (m_low & kTop) {
            m_out.put(static_cast<uint8_t>(m_buffer + 1));
            if (m_pending != 0)
                flushPending(0x00);
            m_buffer = (m_low >> kShift) & 0xFF;
        } else {
            ++m_pending;
        }
        m_low = (m_low << 8) & (kTop - 1);
        m_range <<= 8;
    }

    void flushPending(uint8_t byte)
    {
        m_out.putRepeated(byte, m_pending);
        m_pending = 0;
    }

    ByteSink& m_out;
    uint32_t m_low = 0;
    uint32_t m_range = kTop;
    uint32_t m_pending = 0; // bytes of 0xFF waiting for a possible carry
    uint32_t m_buffer = 0;  // last byte not yet written (may still take a carry)
};

// Running estimate of the residuals' magnitude that drives the coding of each value.
struct ResidualModel {
    uint32_t kSum = (1u << 10) * 16;
};

// Codes one residual: an escape-coded quotient by the model's pivot, then the remainder.
void encodeResidual(RangeEncoder& coder, ResidualModel& model, int32_t value);

} // namespace ape
