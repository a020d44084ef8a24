#pragma once
// Inner loops of the adaptive FIR ("NN") filters, in a plain version and in SSE2 and AVX2
// versions chosen at run time. `order` is always a multiple of 16.
#include <cstdint>

namespace ape {

struct NNKernels {
    // Sum of coeffs[i] * history[i], wrapping at 32 bits.
    int32_t (*dot)(const int16_t* coeffs, const int16_t* history, int order);
    // coeffs[i] += direction * adapt[i] (direction is -1, 0 or +1), wrapping at 16 bits.
    void (*adapt)(int16_t* coeffs, const int16_t* adapt, int order, int direction);
};

enum class SimdLevel { Plain, Sse2, Avx2 };

// The best level this processor runs.
SimdLevel detectSimdLevel();
NNKernels kernelsFor(SimdLevel level);

} // namespace ape
