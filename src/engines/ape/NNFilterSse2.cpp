// NN filter loop with SSE2 intrinsics.
#include "ape/NNFilterLoop.h"
#include "ape/NNRunners.h"

#include <emmintrin.h>

namespace ape {
namespace {

// These are the operations for runAll with 128-bit registers. Each _mm_madd_epi16 multiplies 8
// pairs and adds adjacent products into 4 32-bit lanes.
struct Sse2Ops {
    template <int Order>
    static int32_t dot(const int16_t* coeffs, const int16_t* history)
    {
        __m128i sum0 = _mm_setzero_si128();
        __m128i sum1 = _mm_setzero_si128();
        // Each iteration takes 16 taps and there is no step for a remainder, so Order must be a
        // multiple of 16. That holds for every order runOrder dispatches, from 16 to 1280.
        for (int i = 0; i < Order; i += 16) {
            // Aligned loads need coeffs aligned to 16 bytes; history and steps shift with pos and
            // are loaded unaligned.
            const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i));
            const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i + 8));
            const __m128i h0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i));
            const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i + 8));
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(c0, h0));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(c1, h1));
        }
        return horizontalSum(_mm_add_epi32(sum0, sum1));
    }

    // coeffs += steps, then the dot product with the updated coefficients, in one pass.
    template <int Order>
    static int32_t adaptDot(int16_t* coeffs, const int16_t* steps, const int16_t* history)
    {
        __m128i sum0 = _mm_setzero_si128();
        __m128i sum1 = _mm_setzero_si128();
        for (int i = 0; i < Order; i += 16) {
            __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i));
            __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i + 8));
            const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + i));
            const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + i + 8));
            c0 = _mm_add_epi16(c0, s0);
            c1 = _mm_add_epi16(c1, s1);
            // The updated coefficients are stored back, so the next input's dot product starts
            // from them.
            _mm_store_si128(reinterpret_cast<__m128i*>(coeffs + i), c0);
            _mm_store_si128(reinterpret_cast<__m128i*>(coeffs + i + 8), c1);
            const __m128i h0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i));
            const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i + 8));
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(c0, h0));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(c1, h1));
        }
        return horizontalSum(_mm_add_epi32(sum0, sum1));
    }

    // Adds the upper 64 bits onto the lower and then the odd lanes onto the even ones, leaving the
    // four-lane total in lane 0.
    static int32_t horizontalSum(__m128i sum)
    {
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(sum);
    }
};

} // namespace

// This is the runner that nnRunnerFor returns when it chooses SSE2.
void runNNSse2(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count)
{
    runAll<Sse2Ops>(filters, data, filterCount, count);
}

} // namespace ape
