#pragma once
// Prediction stages of one channel: a fixed first-order filter ("stage 1", x - 31/32 of the
// previous x) followed by an adaptive sign-sign predictor over the channel's own history
// (four taps) and, in stereo, over the other channel (five taps).
//
// The arithmetic mirrors the reference decoder: its sums wrap at 32 bits, except in stereo
// at the highest compression level, where they are kept in 64 bits. The two only differ
// when a sum leaves the 32-bit range, which takes loud 24-bit audio.
#include <cstddef>
#include <cstdint>

namespace ape {

// Fixed first-order filter: out[n] = in[n] - (in[n-1] * 31 >> 5).
class Stage1Filter {
public:
    void reset() { m_last = 0; }
    void process(const int32_t* in, int32_t* out, std::size_t count);

private:
    int32_t m_last = 0;
};

class AdaptivePredictor {
public:
    explicit AdaptivePredictor(bool wideStereoSums = false) : m_wideSums(wideStereoSums)
    {
        reset();
    }
    void reset();

    // own: stage-1 values of this channel; cross: the cross-channel input for the same
    // positions (nullptr for mono); residual: output. All arrays hold `count` values.
    void process(const int32_t* own, const int32_t* cross, int32_t* residual, std::size_t count);

private:
    void runMono(const int32_t* own, int32_t* residual, std::size_t count);
    template <bool Wide>
    void runStereo(const int32_t* own, const int32_t* cross, int32_t* residual, std::size_t count);

    bool m_wideSums;

    int64_t m_coeffA[4];
    int64_t m_coeffB[5];
    int64_t m_histA[4];     // previous value, then its last three first differences
    int64_t m_crossDiff[4]; // last four first differences of the cross input
    int64_t m_lastCross;    // previous cross value
};

} // namespace ape
