// NN filter loop with AVX2 intrinsics. This file is compiled for AVX2 and only called after
// a run-time check of the processor.
#include "ape/NNFilterLoop.h"
#include "ape/NNRunners.h"

#include <immintrin.h>

namespace ape {
namespace {

// These are the vector operations for runAll with 256-bit registers. Each _mm256_madd_epi16
// multiplies 16 coefficient-history pairs and adds adjacent products into 8 32-bit lanes.
struct Avx2Ops {
    template <int Order>
    static int32_t dot(const int16_t* coeffs, const int16_t* history)
    {
        __m256i sum0 = _mm256_setzero_si256();
        __m256i sum1 = _mm256_setzero_si256();
        int i = 0;
        // Two accumulators take 32 taps per iteration. The single 16-tap step below takes any
        // remainder, so order 16 skips the loop and order 1280 runs 40 iterations with nothing
        // left over.
        for (; i + 32 <= Order; i += 32) {
            // Coefficients use aligned loads, so coeffs must be 32-byte aligned. The history
            // position moves by one slot per input, so history is loaded unaligned.
            const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
            const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i + 16));
            const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
            const __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i + 16));
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
            sum1 = _mm256_add_epi32(sum1, _mm256_madd_epi16(c1, h1));
        }
        if (i < Order) {
            const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
            const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
        }
        return horizontalSum(_mm256_add_epi32(sum0, sum1));
    }

    // coeffs += steps, then the dot product with the updated coefficients, in one pass.
    template <int Order>
    static int32_t adaptDot(int16_t* coeffs, const int16_t* steps, const int16_t* history)
    {
        __m256i sum0 = _mm256_setzero_si256();
        __m256i sum1 = _mm256_setzero_si256();
        int i = 0;
        for (; i + 32 <= Order; i += 32) {
            __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
            __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i + 16));
            // Steps are read at an offset from pos, so they are loaded unaligned like history.
            const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps + i));
            const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps + i + 16));
            // 16-bit adds wrap on overflow, as the int16_t conversion of the plain loop does.
            c0 = _mm256_add_epi16(c0, s0);
            c1 = _mm256_add_epi16(c1, s1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(coeffs + i), c0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(coeffs + i + 16), c1);
            const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
            const __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i + 16));
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
            sum1 = _mm256_add_epi32(sum1, _mm256_madd_epi16(c1, h1));
        }
        if (i < Order) {
            __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
            const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps + i));
            c0 = _mm256_add_epi16(c0, s0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(coeffs + i), c0);
            const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
            sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
        }
        return horizontalSum(_mm256_add_epi32(sum0, sum1));
    }

    static int32_t horizontalSum(__m256i s)
    {
        // Adds the two 128-bit halves, then swaps 64-bit pairs and adjacent 32-bit lanes, so that
        // lane 0 ends up holding the sum of all eight lanes; every add wraps like the plain loop's
        // unsigned sum.
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(sum);
    }
};

} // namespace

// This is the runner that nnRunnerFor returns when it chooses AVX2.
void runNNAvx2(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count)
{
    runAll<Avx2Ops>(filters, data, filterCount, count);
}

} // namespace ape
