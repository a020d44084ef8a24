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
    AdaptivePredictor() { reset(); }
    void reset();

    // Mono: own holds the stage-1 values, residual receives the prediction errors.
    void processMono(const int32_t* own, int32_t* residual, std::size_t count);

    // Stereo: both channels at once (their work overlaps). For each channel, own holds its
    // stage-1 values and cross the cross-channel input at the same positions.
    struct Channel {
        AdaptivePredictor* predictor;
        const int32_t* own;
        const int32_t* cross;
        int32_t* residual;
    };
    static void processStereo(const Channel& first, const Channel& second, std::size_t count,
                              bool wideSums);

    // The state of one channel, copied into locals by the loops.
    struct State {
        int64_t coeffA[4];
        int64_t coeffB[5];
        int64_t histA[4];     // previous value, then its last three first differences
        int64_t crossDiff[4]; // last four first differences of the cross input
        int64_t lastCross;    // previous cross value
    };

private:
    State m_state;
};

} // namespace ape
