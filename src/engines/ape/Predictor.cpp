/*
 * Provides the fixed first-order stage-1 filter and turns stage-1 values into prediction residuals
 * with an adaptive sign-sign predictor. Each loop copies a channel's State into locals, runs every
 * sample and writes the state back, so calls on consecutive blocks continue one stream. Mono uses
 * four taps over the channel's own history with 32-bit wrapping sums. Stereo steps both channels
 * per sample and adds five taps over the cross input, using stereoStep<true> for 64-bit sums or
 * NarrowLane for 32-bit ones. After each sample, every coefficient moves by its input's sign times
 * the residual's sign.
 */
#include "ape/Predictor.h"

namespace ape {

namespace {

// +1, 0 or -1 of the low 32 bits, as the decoder takes signs.
inline int32_t signOf(int64_t wide)
{
    // Only the low 32 bits count: a wide value of 1 << 32 has sign 0.
    const int32_t x = static_cast<int32_t>(wide);
    return (x > 0) - (x < 0);
}

inline int32_t wrap32(uint64_t x)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x));
}

// Starting own-history coefficients set by reset(); the cross coefficients start at zero.
constexpr int64_t kInitialCoeffA[4] = {360, 317, -109, 98};

// One stereo prediction step of one channel, with 64-bit sums.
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
        // 64-bit path: for predictionA 2048 and predictionB 1024, (2048 + 512) >> 10 gives 2, so
        // out is value - 2.
        out = value - ((predictionA + (predictionB >> 1)) >> 10);
    } else {
        // Both sums and their combination wrap at 32 bits.
        const uint32_t sumA = static_cast<uint32_t>(predictionA);
        const int32_t sumB = wrap32(static_cast<uint64_t>(predictionB));
        const int32_t sum = wrap32(sumA + static_cast<uint32_t>(sumB >> 1));
        out = wrap32(static_cast<uint64_t>(value) - static_cast<uint32_t>(sum >> 10));
    }

    // Sign-sign update: a coefficient whose input is zero stays, and a zero residual leaves all of
    // them unchanged.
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
    // Uses histA[0] before it is replaced, so this is the difference from the previous value.
    s.histA[1] = value - s.histA[0];
    s.histA[0] = value;
    return static_cast<int32_t>(out);
}

void runStereoWide(const AdaptivePredictor::Channel& c0, const AdaptivePredictor::Channel& c1,
                   AdaptivePredictor::State& s0, AdaptivePredictor::State& s1, std::size_t count)
{
    // Works on copies and writes them back once, after the last sample.
    AdaptivePredictor::State a = s0;
    AdaptivePredictor::State b = s1;
    for (std::size_t i = 0; i < count; ++i) {
        // Samples alternate between the channels. Each channel has its own state, so their steps
        // do not depend on each other.
        c0.residual[i] = stereoStep<true>(a, c0.own[i], c0.cross[i]);
        c1.residual[i] = stereoStep<true>(b, c1.own[i], c1.cross[i]);
    }
    s0 = a;
    s1 = b;
}

// The 32-bit stereo predictor of one channel with its state in registers; the signs of
// the history are kept with it so each value's sign is taken once.
struct NarrowLane {
    uint32_t a[4], b[5];
    int32_t h[4], g[4], lastCross;
    int32_t hs[4], gs[4]; // signs of h and g

    explicit NarrowLane(const AdaptivePredictor::State& s)
    {
        for (int k = 0; k < 4; ++k) {
            a[k] = static_cast<uint32_t>(s.coeffA[k]);
            h[k] = static_cast<int32_t>(s.histA[k]);
            g[k] = static_cast<int32_t>(s.crossDiff[k]);
            hs[k] = signOf(h[k]);
            gs[k] = signOf(g[k]);
        }
        for (int k = 0; k < 5; ++k)
            b[k] = static_cast<uint32_t>(s.coeffB[k]);
        lastCross = static_cast<int32_t>(s.lastCross);
    }

    void store(AdaptivePredictor::State& s) const
    {
        for (int k = 0; k < 4; ++k) {
            s.coeffA[k] = static_cast<int32_t>(a[k]);
            s.histA[k] = h[k];
            s.crossDiff[k] = g[k];
        }
        for (int k = 0; k < 5; ++k)
            s.coeffB[k] = static_cast<int32_t>(b[k]);
        s.lastCross = lastCross;
    }

    int32_t step(int32_t value, int32_t cross)
    {
        // The difference is taken in unsigned arithmetic so it wraps instead of overflowing.
        const int32_t d = wrap32(static_cast<uint32_t>(cross) - static_cast<uint32_t>(lastCross));
        lastCross = cross;
        g[3] = g[2]; g[2] = g[1]; g[1] = g[0]; g[0] = d;
        gs[3] = gs[2]; gs[2] = gs[1]; gs[1] = gs[0]; gs[0] = signOf(d);
        const int32_t crossSign = signOf(cross);

        const uint32_t predictionA = static_cast<uint32_t>(h[0]) * a[0] + static_cast<uint32_t>(h[1]) * a[1] +
                                     static_cast<uint32_t>(h[2]) * a[2] + static_cast<uint32_t>(h[3]) * a[3];
        const uint32_t predictionB = static_cast<uint32_t>(cross) * b[0] + static_cast<uint32_t>(g[0]) * b[1] +
                                     static_cast<uint32_t>(g[1]) * b[2] + static_cast<uint32_t>(g[2]) * b[3] +
                                     static_cast<uint32_t>(g[3]) * b[4];
        // predictionB is halved with an arithmetic shift of its signed 32-bit value, then the
        // wrapped total is shifted by 10, as in the mono loop.
        const int32_t sum = wrap32(predictionA + static_cast<uint32_t>(wrap32(predictionB) >> 1));
        const int32_t out = wrap32(static_cast<uint32_t>(value) - static_cast<uint32_t>(sum >> 10));

        // Each coefficient moves by (its input's sign) * (the error's sign).
        const int32_t sign = (out > 0) - (out < 0);
        // x and sign are each -1, 0 or +1, so the step is at most 1 and wraps the unsigned
        // coefficient at 32 bits.
        auto times = [sign](int32_t x) { return static_cast<uint32_t>(x * sign); };
        for (int k = 0; k < 4; ++k)
            a[k] += times(hs[k]);
        b[0] += times(crossSign);
        for (int k = 0; k < 4; ++k)
            b[k + 1] += times(gs[k]);

        const int32_t diff = wrap32(static_cast<uint32_t>(value) - static_cast<uint32_t>(h[0]));
        // diff was taken from the old h[0] before the shift; the signs in hs shift the same way.
        h[3] = h[2]; h[2] = h[1]; h[1] = diff; h[0] = value;
        hs[3] = hs[2]; hs[2] = hs[1]; hs[1] = signOf(diff); hs[0] = signOf(value);
        return out;
    }
};

void runStereoNarrow(const AdaptivePredictor::Channel& c0, const AdaptivePredictor::Channel& c1,
                     AdaptivePredictor::State& s0, AdaptivePredictor::State& s1, std::size_t count)
{
    NarrowLane a(s0);
    NarrowLane b(s1);
    for (std::size_t i = 0; i < count; ++i) {
        c0.residual[i] = a.step(c0.own[i], c0.cross[i]);
        c1.residual[i] = b.step(c1.own[i], c1.cross[i]);
    }
    a.store(s0);
    b.store(s1);
}

} // namespace

void Stage1Filter::process(const int32_t* in, int32_t* out, std::size_t count)
{
    int32_t last = m_last;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t x = in[i];
        // The product is formed in 64 bits, so last * 31 cannot overflow. The >> 5 rounds down:
        // last 64 gives 62, and last -1 gives -1.
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(x) -
                                      static_cast<uint32_t>((static_cast<int64_t>(last) * 31) >> 5));
        last = x;
    }
    // Keeps the last input so the next block's first value uses it.
    m_last = last;
}

void AdaptivePredictor::reset()
{
    // Zeroes every coefficient, history and cross value before setting coeffA.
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
        // Unsigned products and sums wrap at 32 bits; the result is read back as signed before the
        // arithmetic shift by 10.
        const uint32_t prediction = static_cast<uint32_t>(h0) * a0 + static_cast<uint32_t>(h1) * a1 +
                                    static_cast<uint32_t>(h2) * a2 + static_cast<uint32_t>(h3) * a3;
        const int32_t value = own[i];
        const int32_t out = wrap32(static_cast<uint32_t>(value) -
                                   static_cast<uint32_t>(static_cast<int32_t>(prediction) >> 10));
        residual[i] = out;

        // For example, h0 > 0 and out < 0 lower a0 by 1; a zero on either side leaves it
        // unchanged.
        const int32_t s = (out > 0) - (out < 0);
        a0 += static_cast<uint32_t>(signOf(h0) * s);
        a1 += static_cast<uint32_t>(signOf(h1) * s);
        a2 += static_cast<uint32_t>(signOf(h2) * s);
        a3 += static_cast<uint32_t>(signOf(h3) * s);

        h3 = h2;
        h2 = h1;
        // The difference uses the old h0, so it is computed before h0 takes the new value.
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
    // wideSums selects 64-bit sums; both paths update the two predictors' states in place.
    if (wideSums)
        runStereoWide(first, second, first.predictor->m_state, second.predictor->m_state, count);
    else
        runStereoNarrow(first, second, first.predictor->m_state, second.predictor->m_state, count);
}

} // namespace ape
