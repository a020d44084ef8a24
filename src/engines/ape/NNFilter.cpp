/*
 * Allocates each filter's coefficients and sliding windows and points its NNState at that storage.
 * It also picks the filter loop: detectSimdLevel() probes the processor, and nnRunnerFor() maps a
 * requested level to a runner, checking the processor again so that a level it lacks falls back to
 * a narrower loop.
 */
#include "ape/NNFilter.h"

#include "ape/NNRunners.h"

namespace ape {

// Each window holds order + kLead + kWindow slots, and pos starts after order + kLead zeroed
// slots; for example, order 16 starts at slot 32.
NNFilter::NNFilter(int order, int fracBits)
    : m_coeffs(static_cast<std::size_t>(order)),
      m_history(static_cast<std::size_t>(order) + NNState::kLead + NNState::kWindow),
      m_steps(static_cast<std::size_t>(order) + NNState::kLead + NNState::kWindow),
      m_negatedSteps(static_cast<std::size_t>(order) + NNState::kLead + NNState::kWindow),
      m_state{order,
              fracBits,
              m_coeffs.data(),
              m_history.data(),
              m_steps.data(),
              m_negatedSteps.data(),
              static_cast<std::size_t>(order) + NNState::kLead,
              0,
              0}
{
}

void NNFilter::reset()
{
    m_coeffs.zero();
    m_history.zero();
    m_steps.zero();
    m_negatedSteps.zero();
    m_state.pos = static_cast<std::size_t>(m_state.order) + NNState::kLead;
    m_state.average = 0;
    m_state.pendingDirection = 0;
}

SimdLevel detectSimdLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return SimdLevel::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return SimdLevel::Avx2;
    if (__builtin_cpu_supports("sse2"))
        return SimdLevel::Sse2;
#endif
    return SimdLevel::Plain;
}

NNRunner nnRunnerFor(SimdLevel level)
{
#if defined(__x86_64__) || defined(__i386__)
    if (level == SimdLevel::Avx512 && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512bw"))
        return runNNAvx512;
    if (level >= SimdLevel::Avx2 && __builtin_cpu_supports("avx2"))
        return runNNAvx2;
    if (level != SimdLevel::Plain && __builtin_cpu_supports("sse2"))
        return runNNSse2;
#else
    (void)level;
#endif
    return runNNPlain;
}

// A single filter is passed as one-element arrays of state and data.
void runNNFilter(NNRunner runner, NNFilter& filter, int32_t* data, std::size_t count)
{
    NNState* state = &filter.state();
    runner(&state, &data, 1, count);
}

} // namespace ape
