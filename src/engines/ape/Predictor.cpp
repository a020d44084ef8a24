#include "ape/Predictor.h"

namespace ape {

namespace {

// +1, 0 or -1 of the low 32 bits, as the decoder takes signs.
inline int32_t signOf(int64_t wide)
{
    const int32_t x = static_cast<int32_t>(wide);
    return (x > 0) - (x < 0);
}

inline int32_t wrap32(uint64_t x)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x));
}

constexpr int64_t kInitialCoeffA[4] = {360, 317, -109, 98};

} // namespace

void Stage1Filter::process(const int32_t* in, int32_t* out, std::size_t count)
{
    int32_t last = m_last;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t x = in[i];
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(x) -
                                      static_cast<uint32_t>((static_cast<int64_t>(last) * 31) >> 5));
        last = x;
    }
    m_last = last;
}

void AdaptivePredictor::reset()
{
    for (int i = 0; i < 4; ++i) {
        m_coeffA[i] = kInitialCoeffA[i];
        m_histA[i] = 0;
        m_crossDiff[i] = 0;
    }
    for (int i = 0; i < 5; ++i)
        m_coeffB[i] = 0;
    m_lastCross = 0;
}

void AdaptivePredictor::process(const int32_t* own, const int32_t* cross, int32_t* residual,
                                std::size_t count)
{
    if (cross && m_wideSums)
        runStereo<true>(own, cross, residual, count);
    else if (cross)
        runStereo<false>(own, cross, residual, count);
    else
        runMono(own, residual, count);
}

void AdaptivePredictor::runMono(const int32_t* own, int32_t* residual, std::size_t count)
{
    // Sums wrap at 32 bits.
    uint32_t a0 = static_cast<uint32_t>(m_coeffA[0]), a1 = static_cast<uint32_t>(m_coeffA[1]),
             a2 = static_cast<uint32_t>(m_coeffA[2]), a3 = static_cast<uint32_t>(m_coeffA[3]);
    int32_t h0 = static_cast<int32_t>(m_histA[0]), h1 = static_cast<int32_t>(m_histA[1]),
            h2 = static_cast<int32_t>(m_histA[2]), h3 = static_cast<int32_t>(m_histA[3]);

    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t prediction = static_cast<uint32_t>(h0) * a0 + static_cast<uint32_t>(h1) * a1 +
                                    static_cast<uint32_t>(h2) * a2 + static_cast<uint32_t>(h3) * a3;
        const int32_t value = own[i];
        const int32_t out = wrap32(static_cast<uint32_t>(value) -
                                   static_cast<uint32_t>(static_cast<int32_t>(prediction) >> 10));
        residual[i] = out;

        const int32_t s = (out > 0) - (out < 0);
        a0 += static_cast<uint32_t>(signOf(h0) * s);
        a1 += static_cast<uint32_t>(signOf(h1) * s);
        a2 += static_cast<uint32_t>(signOf(h2) * s);
        a3 += static_cast<uint32_t>(signOf(h3) * s);

        h3 = h2;
        h2 = h1;
        h1 = wrap32(static_cast<uint32_t>(value) - static_cast<uint32_t>(h0));
        h0 = value;
    }

    m_coeffA[0] = static_cast<int32_t>(a0);
    m_coeffA[1] = static_cast<int32_t>(a1);
    m_coeffA[2] = static_cast<int32_t>(a2);
    m_coeffA[3] = static_cast<int32_t>(a3);
    m_histA[0] = h0;
    m_histA[1] = h1;
    m_histA[2] = h2;
    m_histA[3] = h3;
}

template <bool Wide>
void AdaptivePredictor::runStereo(const int32_t* own, const int32_t* cross, int32_t* residual,
                                  std::size_t count)
{
    int64_t a0 = m_coeffA[0], a1 = m_coeffA[1], a2 = m_coeffA[2], a3 = m_coeffA[3];
    int64_t b0 = m_coeffB[0], b1 = m_coeffB[1], b2 = m_coeffB[2], b3 = m_coeffB[3],
            b4 = m_coeffB[4];
    int64_t h0 = m_histA[0], h1 = m_histA[1], h2 = m_histA[2], h3 = m_histA[3];
    int64_t g1 = m_crossDiff[0], g2 = m_crossDiff[1], g3 = m_crossDiff[2], g4 = m_crossDiff[3];
    int64_t lastCross = m_lastCross;

    for (std::size_t i = 0; i < count; ++i) {
        const int64_t g0 = cross[i];
        // The newest difference of the cross input enters before the prediction.
        g4 = g3;
        g3 = g2;
        g2 = g1;
        g1 = g0 - lastCross;
        lastCross = g0;

        int64_t predictionA = h0 * a0 + h1 * a1 + h2 * a2 + h3 * a3;
        int64_t predictionB = g0 * b0 + g1 * b1 + g2 * b2 + g3 * b3 + g4 * b4;
        const int64_t value = own[i];
        int64_t out;
        if constexpr (Wide) {
            out = value - ((predictionA + (predictionB >> 1)) >> 10);
        } else {
            // Both sums and their combination wrap at 32 bits.
            const uint32_t sumA = static_cast<uint32_t>(predictionA);
            const int32_t sumB = wrap32(static_cast<uint64_t>(predictionB));
            const int32_t sum = wrap32(sumA + static_cast<uint32_t>(sumB >> 1));
            out = wrap32(static_cast<uint64_t>(value) - static_cast<uint32_t>(sum >> 10));
        }
        residual[i] = static_cast<int32_t>(out);

        const int32_t s = signOf(out);
        a0 += signOf(h0) * s;
        a1 += signOf(h1) * s;
        a2 += signOf(h2) * s;
        a3 += signOf(h3) * s;
        b0 += signOf(g0) * s;
        b1 += signOf(g1) * s;
        b2 += signOf(g2) * s;
        b3 += signOf(g3) * s;
        b4 += signOf(g4) * s;

        h3 = h2;
        h2 = h1;
        h1 = value - h0;
        h0 = value;
    }

    m_coeffA[0] = a0; m_coeffA[1] = a1; m_coeffA[2] = a2; m_coeffA[3] = a3;
    m_coeffB[0] = b0; m_coeffB[1] = b1; m_coeffB[2] = b2; m_coeffB[3] = b3; m_coeffB[4] = b4;
    m_histA[0] = h0; m_histA[1] = h1; m_histA[2] = h2; m_histA[3] = h3;
    m_crossDiff[0] = g1; m_crossDiff[1] = g2; m_crossDiff[2] = g3; m_crossDiff[3] = g4;
    m_lastCross = lastCross;
}

} // namespace ape
