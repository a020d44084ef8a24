// NN filter loop with AVX-512 (BW) intrinsics. This file is compiled for AVX-512 and only
// called after a run-time check of the processor.
#include "ape/NNFilterLoop.h"
#include "ape/NNRunners.h"

#include <immintrin.h>

namespace ape {
namespace {

// These are the operations for runAll with 512-bit registers, where one madd covers 32 taps. Order
// 16 takes a single 256-bit step instead, because a 512-bit load would read 32 coefficients where
// only 16 are in use.
struct Avx512Ops {
    template <int Order>
    static int32_t dot(const int16_t* coeffs, const int16_t* history)
    {
        if constexpr (Order == 16) {
            const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs));
            const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history));
            return horizontalSum(_mm256_madd_epi16(c, h));
        } else {
            __m512i sum0 = _mm512_setzero_si512();
            __m512i sum1 = _mm512_setzero_si512();
            int i = 0;
            // Two accumulators take 64 taps per iteration. Order 32 skips the loop and goes
            // straight to the 32-tap step below, 64 runs once, and 256 and 1280 run 4 and 20 times
            // with nothing left over.
            for (; i + 64 <= Order; i += 64) {
                // _mm512_load_si512 needs coefficients aligned to 64 bytes; history shifts with
                // pos and is loaded unaligned.
                sum0 = _mm512_add_epi32(sum0, _mm512_madd_epi16(_mm512_load_si512(coeffs + i),
                                                                _mm512_loadu_si512(history + i)));
                sum1 = _mm512_add_epi32(sum1, _mm512_madd_epi16(_mm512_load_si512(coeffs + i + 32),
                                                                _mm512_loadu_si512(history + i + 32)));
            }
            if (i < Order)
                sum0 = _mm512_add_epi32(sum0, _mm512_madd_epi16(_mm512_load_si512(coeffs + i),
                                                                _mm512_loadu_si512(history + i)));
            return horizontalSum(_mm512_add_epi32(sum0, sum1));
        }
    }

    // coeffs += steps, then the dot product with the updated coefficients, in one pass.
    template <int Order>
    static int32_t adaptDot(int16_t* coeffs, const int16_t* steps, const int16_t* history)
    {
        if constexpr (Order == 16) {
            __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs));
            c = _mm256_add_epi16(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(coeffs), c);
            const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history));
            return horizontalSum(_mm256_madd_epi16(c, h));
        } else {
            __m512i sum0 = _mm512_setzero_si512();
            __m512i sum1 = _mm512_setzero_si512();
            int i = 0;
            for (; i + 64 <= Order; i += 64) {
                // The updated coefficients are stored back and also reused from registers for the
                // dot product, so the pending update and the prediction share one pass over
                // memory.
                const __m512i c0 = _mm512_add_epi16(_mm512_load_si512(coeffs + i),
                                                    _mm512_loadu_si512(steps + i));
                const __m512i c1 = _mm512_add_epi16(_mm512_load_si512(coeffs + i + 32),
                                                    _mm512_loadu_si512(steps + i + 32));
                _mm512_store_si512(coeffs + i, c0);
                _mm512_store_si512(coeffs + i + 32, c1);
                sum0 = _mm512_add_epi32(sum0, _mm512_madd_epi16(c0, _mm512_loadu_si512(history + i)));
                sum1 = _mm512_add_epi32(sum1, _mm512_madd_epi16(c1, _mm512_loadu_si512(history + i + 32)));
            }
            if (i < Order) {
                const __m512i c0 = _mm512_add_epi16(_mm512_load_si512(coeffs + i),
                                                    _mm512_loadu_si512(steps + i));
                _mm512_store_si512(coeffs + i, c0);
                sum0 = _mm512_add_epi32(sum0, _mm512_madd_epi16(c0, _mm512_loadu_si512(history + i)));
            }
            return horizontalSum(_mm512_add_epi32(sum0, sum1));
        }
    }

    // Adds the two 256-bit halves to get 8 lanes, then hands them to the 256-bit reduction.
    static int32_t horizontalSum(__m512i s)
    {
        // The zero-masked extracts avoid a false "uninitialised" warning of GCC 12.
        return horizontalSum(_mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(0xFF, s, 0),
                                              _mm512_maskz_extracti64x4_epi64(0xFF, s, 1)));
    }

    // Adds the 128-bit halves, then swaps 64-bit pairs and adjacent lanes, leaving the total of
    // all eight lanes in lane 0.
    static int32_t horizontalSum(__m256i s)
    {
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(sum);
    }
};

} // namespace

// This is the runner that nnRunnerFor returns only when the processor reports both AVX-512F and
// AVX-512BW.
void runNNAvx512(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count)
{
    runAll<Avx512Ops>(filters, data, filterCount, count);
}

} // namespace ape
