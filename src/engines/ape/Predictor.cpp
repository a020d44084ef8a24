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

// One stereo prediction step of one channel.
template <bool Wide>
inline int32_t stereoStep(AdaptivePredictor::State& s, int64_t value, int64_t cross)
{
    // The newest difference of the cross input enters before the prediction.
    s.crossDiff[3] = s.crossDiff[2];
    s.crossDiff[2] = s.crossDiff[1];
    s.crossDiff[1] = s.crossDiff[0];
    s.crossDiff[0] = cross - s.lastCross;
    s.lastCross = cross;

    const int64_t* h = s.histA;
    const int64_t* g = s.crossDiff;
    const int64_t predictionA = h[0] * s.coeffA[0] + h[1] * s.coeffA[1] + h[2] * s.coeffA[2] +
                                h[3] * s.coeffA[3];
    const int64_t predictionB = cross * s.coeffB[0] + g[0] * s.coeffB[1] + g[1] * s.coeffB[2] +
                                g[2] * s.coeffB[3] + g[3] * s.coeffB[4];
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

    const int32_t sign = signOf(out);
    s.coeffA[0] += signOf(h[0]) * sign;
    s.coeffA[1] += signOf(h[1]) * sign;
    s.coeffA[2] += signOf(h[2]) * sign;
    s.coeffA[3] += signOf(h[3]) * sign;
    s.coeffB[0] += signOf(cross) * sign;
    s.coeffB[1] += signOf(g[0]) * sign;
    s.coeffB[2] += signOf(g[1]) * sign;
    s.coeffB[3] += signOf(g[2]) * sign;
    s.coeffB[4] += signOf(g[3]) * sign;

    s.histA[3] = s.histA[2];
    s.histA[2] = s.histA[1];
    s.histA[1] = value - s.histA[0];
    s.histA[0] = value;
    return static_cast<int32_t>(out);
}

template <bool Wide>
void runStereo(const AdaptivePredictor::Channel& c0, const AdaptivePredictor::Channel& c1,
               AdaptivePredictor::State& s0, AdaptivePredictor::State& s1, std::size_t count)
{
    AdaptivePredictor::State a = s0;
    AdaptivePredictor::State b = s1;
    for (std::size_t i = 0; i < count; ++i) {
        c0.residual[i] = stereoStep<Wide>(a, c0.own[i], c0.cross[i]);
        c1.residual[i] = stereoStep<Wide>(b, c1.own[i], c1.cross[i]);
    }
    s0 = a;
    s1 = b;
}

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
    m_state = State{};
    for (int i = 0; i < 4; ++i)
        m_state.coeffA[i] = kInitialCoeffA[i];
}

void AdaptivePredictor::processMono(const int32_t* own, int32_t* residual, std::size_t count)
{
    // Sums wrap at 32 bits.
    uint32_t a0 = static_cast<uint32_t>(m_state.coeffA[0]), a1 = static_cast<uint32_t>(m_state.coeffA[1]),
             a2 = static_cast<uint32_t>(m_state.coeffA[2]), a3 = static_cast<uint32_t>(m_state.coeffA[3]);
    int32_t h0 = static_cast<int32_t>(m_state.histA[0]), h1 = static_cast<int32_t>(m_state.histA[1]),
            h2 = static_cast<int32_t>(m_state.histA[2]), h3 = static_cast<int32_t>(m_state.histA[3]);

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

    m_state.coeffA[0] = static_cast<int32_t>(a0);
    m_state.coeffA[1] = static_cast<int32_t>(a1);
    m_state.coeffA[2] = static_cast<int32_t>(a2);
    m_state.coeffA[3] = static_cast<int32_t>(a3);
    m_state.histA[0] = h0;
    m_state.histA[1] = h1;
    m_state.histA[2] = h2;
    m_state.histA[3] = h3;
}

void AdaptivePredictor::processStereo(const Channel& first, const Channel& second,
                                      std::size_t count, bool wideSums)
{
    if (wideSums)
        runStereo<true>(first, second, first.predictor->m_state, second.predictor->m_state, count);
    else
        runStereo<false>(first, second, first.predictor->m_state, second.predictor->m_state, count);
}

} // namespace ape
