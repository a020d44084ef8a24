#pragma once
// One adaptive FIR stage of the encoder: predicts each value from the saturated history of
// its inputs with 16-bit coefficients that adapt by sign-sign steps, and outputs the error.
#include "ape/AlignedArray.h"
#include "ape/NNKernels.h"

#include <cstddef>
#include <cstdint>

namespace ape {

class NNFilter {
public:
    NNFilter(int order, int fracBits, SimdLevel simd = detectSimdLevel());

    void reset();
    // Replaces each value by its prediction error, in place.
    void process(int32_t* data, std::size_t count);

private:
    // Input history and adaptation steps live in sliding windows of this many extra slots.
    static constexpr std::size_t kWindow = 4096;

    void slideWindows();

    int m_order;
    int m_fracBits;
    NNKernels m_kernels;
    AlignedArray<int16_t> m_coeffs;
    AlignedArray<int16_t> m_history; // saturated inputs
    AlignedArray<int16_t> m_steps;   // adaptation step of each input
    std::size_t m_pos;               // slot of the next input in both windows
    uint32_t m_average = 0;          // running mean of |input|
};

} // namespace ape
