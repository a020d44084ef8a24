/*
 * Computes the two inner loops of the adaptive FIR filters, a wrapping 16-bit dot product and a
 * sign-directed coefficient update, in plain C++ and in SSE2 and AVX2 builds. detectSimdLevel
 * reports the best instruction set the processor runs. kernelsFor turns a level into a pair of
 * function pointers, falling back when the processor lacks the level asked for. The vector
 * versions read coeffs with aligned loads, so coeffs must sit on a 16-byte (SSE2) or 32-byte
 * (AVX2) boundary; history and adapt may be unaligned.
 */
#include "ape/NNKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define APE_HAVE_X86 1
#endif

namespace ape {

namespace {

int32_t dotPlain(const int16_t* coeffs, const int16_t* history, int order)
{
    // Summed in unsigned 32 bits so overflow wraps with defined behaviour. Each product of two
    // int16 values fits in int32, so only the running sum can wrap.
    uint32_t sum = 0;
    for (int i = 0; i < order; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(coeffs[i]) * history[i]);
    return static_cast<int32_t>(sum);
}

void adaptPlain(int16_t* coeffs, const int16_t* adapt, int order, int direction)
{
    if (direction == 0)
        return;
    for (int i = 0; i < order; ++i)
        coeffs[i] = static_cast<int16_t>(coeffs[i] + direction * adapt[i]);
}

#ifdef APE_HAVE_X86

__attribute__((target("sse2"))) int32_t dotSse2(const int16_t* coeffs, const int16_t* history,
                                                int order)
{
    __m128i sum0 = _mm_setzero_si128();
    __m128i sum1 = _mm_setzero_si128();
    // Sixteen values per pass, split over two accumulators. _mm_madd_epi16 multiplies eight pairs
    // and adds neighbours into four 32-bit lanes, and all additions wrap like the plain sum.
    for (int i = 0; i < order; i += 16) {
        const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i));
        const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i + 8));
        const __m128i h0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i));
        const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + i + 8));
        sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(c0, h0));
        sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(c1, h1));
    }
    __m128i sum = _mm_add_epi32(sum0, sum1);
    // Folds the four lanes: swapping 64-bit halves, then neighbouring lanes, leaves the total in
    // lane 0.
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
}

__attribute__((target("sse2"))) void adaptSse2(int16_t* coeffs, const int16_t* adapt, int order,
                                               int direction)
{
    if (direction == 0)
        return;
    for (int i = 0; i < order; i += 8) {
        __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(adapt + i));
        // Lanes add or subtract in 16 bits and wrap, matching the cast in adaptPlain.
        c = direction > 0 ? _mm_add_epi16(c, a) : _mm_sub_epi16(c, a);
        _mm_store_si128(reinterpret_cast<__m128i*>(coeffs + i), c);
    }
}

__attribute__((target("avx2"))) int32_t dotAvx2(const int16_t* coeffs, const int16_t* history,
                                                int order)
{
    __m256i sum0 = _mm256_setzero_si256();
    __m256i sum1 = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= order; i += 32) {
        const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
        const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i + 16));
        const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
        const __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i + 16));
        sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
        sum1 = _mm256_add_epi32(sum1, _mm256_madd_epi16(c1, h1));
    }
    // Since order is a multiple of 16, at most one 16-value block remains: for order 48 the loop
    // covers 0..31 and this adds 32..47.
    if (i < order) {
        const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
        const __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + i));
        sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(c0, h0));
    }
    const __m256i s = _mm256_add_epi32(sum0, sum1);
    // Adds the upper 128-bit half onto the lower, then reduces as in dotSse2.
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
}

__attribute__((target("avx2"))) void adaptAvx2(int16_t* coeffs, const int16_t* adapt, int order,
                                               int direction)
{
    if (direction == 0)
        return;
    for (int i = 0; i < order; i += 16) {
        __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(coeffs + i));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(adapt + i));
        c = direction > 0 ? _mm256_add_epi16(c, a) : _mm256_sub_epi16(c, a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(coeffs + i), c);
    }
}

#endif

} // namespace

SimdLevel detectSimdLevel()
{
#ifdef APE_HAVE_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return SimdLevel::Avx2;
    if (__builtin_cpu_supports("sse2"))
        return SimdLevel::Sse2;
#endif
    return SimdLevel::Plain;
}

NNKernels kernelsFor(SimdLevel level)
{
#ifdef APE_HAVE_X86
    // Support is checked again, so a requested level above the processor's drops back: Avx2 on a
    // processor with only SSE2 gets the SSE2 pair, and a non-x86 build always gets the plain pair.
    if (level == SimdLevel::Avx2 && __builtin_cpu_supports("avx2"))
        return {dotAvx2, adaptAvx2};
    if (level != SimdLevel::Plain && __builtin_cpu_supports("sse2"))
        return {dotSse2, adaptSse2};
#else
    (void)level;
#endif
    return {dotPlain, adaptPlain};
}

} // namespace ape
