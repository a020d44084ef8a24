#include "ape/NNFilter.h"

#include <algorithm>
#include <cstring>

namespace ape {

NNFilter::NNFilter(int order, int fracBits, SimdLevel simd)
    : m_order(order),
      m_fracBits(fracBits),
      m_kernels(kernelsFor(simd)),
      m_coeffs(static_cast<std::size_t>(order)),
      m_history(static_cast<std::size_t>(order) + kWindow),
      m_steps(static_cast<std::size_t>(order) + kWindow),
      m_pos(static_cast<std::size_t>(order))
{
}

void NNFilter::reset()
{
    m_coeffs.zero();
    m_history.zero();
    m_steps.zero();
    m_pos = static_cast<std::size_t>(m_order);
    m_average = 0;
}

void NNFilter::slideWindows()
{
    const std::size_t keep = static_cast<std::size_t>(m_order);
    std::memmove(m_history.data(), m_history.data() + m_pos - keep, keep * sizeof(int16_t));
    std::memmove(m_steps.data(), m_steps.data() + m_pos - keep, keep * sizeof(int16_t));
    m_pos = keep;
}

void NNFilter::process(int32_t* data, std::size_t count)
{
    const std::size_t order = static_cast<std::size_t>(m_order);
    const int64_t round = int64_t{1} << (m_fracBits - 1);
    int16_t* coeffs = m_coeffs.data();
    int16_t* history = m_history.data();
    int16_t* steps = m_steps.data();

    for (std::size_t i = 0; i < count; ++i) {
        if (m_pos == order + kWindow)
            slideWindows();
        const std::size_t pos = m_pos;

        const int32_t input = data[i];
        const int32_t dot = m_kernels.dot(coeffs, history + pos - order, m_order);
        const int32_t prediction = static_cast<int32_t>((dot + round) >> m_fracBits);
        const int32_t output =
            static_cast<int32_t>(static_cast<uint32_t>(input) - static_cast<uint32_t>(prediction));
        data[i] = output;

        // Each input's step carries the opposite sign of that input, so moving against the
        // sign of the error brings the prediction closer.
        const int direction = (output < 0) - (output > 0);
        m_kernels.adapt(coeffs, steps + pos - order, m_order, direction);

        history[pos] = static_cast<int16_t>(std::clamp<int32_t>(input, -32768, 32767));

        const uint32_t magnitude =
            input < 0 ? 0u - static_cast<uint32_t>(input) : static_cast<uint32_t>(input);
        int16_t step = 0;
        if (magnitude != 0) {
            const int shift = (magnitude > uint64_t{m_average} * 3) +
                              (magnitude > m_average + m_average / 3);
            const int size = 8 << shift;
            step = static_cast<int16_t>(input > 0 ? -size : size);
        }
        steps[pos] = step;
        m_average += static_cast<uint32_t>(static_cast<int32_t>(magnitude - m_average) / 16);
        steps[pos - 1] >>= 1;
        steps[pos - 2] >>= 1;
        steps[pos - 8] >>= 1;

        m_pos = pos + 1;
    }
}

} // namespace ape
