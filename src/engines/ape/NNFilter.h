#pragma once
// One adaptive FIR stage of the encoder: predicts each value from the saturated history of
// its inputs with 16-bit coefficients that adapt by sign-sign steps, and outputs the error.
#include "ape/AlignedArray.h"

#include <cstddef>
#include <cstdint>

namespace ape {

enum class SimdLevel { Plain, Sse2, Avx2, Avx512 };

// The best level this processor runs.
SimdLevel detectSimdLevel();

// The working state of one filter, as the inner loops see it.
struct NNState {
    // Input history and adaptation steps live in sliding windows of this many extra slots,
    // after a lead-in that keeps the steps still needed when the window moves.
    static constexpr std::size_t kWindow = 4096;
    static constexpr std::size_t kLead = 16;

    int order;
    int fracBits;
    int16_t* coeffs;
    int16_t* history; // saturated inputs
    int16_t* steps;   // adaptation step of each input
    int16_t* negatedSteps; // the same steps negated, so an update never needs to flip signs
    std::size_t pos;  // slot of the next input in both windows
    uint32_t average; // running mean of |input|
    // The coefficient update of the previous input is applied together with the next dot
    // product, in one pass: its direction (-1, 0 or +1) waits here.
    int pendingDirection;
};

class NNFilter {
public:
    NNFilter(int order, int fracBits);
    NNFilter(const NNFilter&) = delete;
    NNFilter& operator=(const NNFilter&) = delete;

    void reset();
    NNState& state() { return m_state; }

private:
    AlignedArray<int16_t> m_coeffs;
    AlignedArray<int16_t> m_history;
    AlignedArray<int16_t> m_steps;
    AlignedArray<int16_t> m_negatedSteps;
    NNState m_state;
};

// Replaces each value of data[k] by the prediction error of filters[k], in place, for
// `filterCount` (1 or 2) filters of the same order run in lockstep.
using NNRunner = void (*)(NNState* const* filters, int32_t* const* data, int filterCount,
                          std::size_t count);

NNRunner nnRunnerFor(SimdLevel level);

// Convenience for a single filter.
void runNNFilter(NNRunner runner, NNFilter& filter, int32_t* data, std::size_t count);

} // namespace ape
