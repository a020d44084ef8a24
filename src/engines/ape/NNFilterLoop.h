#pragma once
// The NN filter loop, written once over a set of vector operations `Ops` and included by one
// source file per instruction set, each compiled for that set. Everything here has internal
// linkage so that no function built for a wider instruction set can stand in for another.
#include "ape/NNFilter.h"

#include <cstring>

namespace ape {
namespace {

inline int16_t saturate16(int32_t x)
{
    return static_cast<int16_t>(x < -32768 ? -32768 : (x > 32767 ? 32767 : x));
}

inline void slideWindows(NNState& f)
{
    const std::size_t keep = static_cast<std::size_t>(f.order) + NNState::kLead;
    std::memmove(f.history, f.history + f.pos - keep, keep * sizeof(int16_t));
    std::memmove(f.steps, f.steps + f.pos - keep, keep * sizeof(int16_t));
    std::memmove(f.negatedSteps, f.negatedSteps + f.pos - keep, keep * sizeof(int16_t));
    f.pos = keep;
}

// Records one input: its saturated value and its adaptation step (the opposite sign of the
// input, larger the more it stands out from the running mean). The decay of the steps of
// the inputs before it follows in decayPreviousSteps(), once the pending update is done.
inline void pushInput(NNState& f, int32_t input)
{
    const std::size_t pos = f.pos;
    f.history[pos] = saturate16(input);
    const uint32_t magnitude =
        input < 0 ? 0u - static_cast<uint32_t>(input) : static_cast<uint32_t>(input);
    int16_t step = 0;
    if (magnitude != 0) {
        const uint32_t average = f.average;
        const int shift = (magnitude > uint64_t{average} * 3) + (magnitude > average + average / 3);
        const int size = 8 << shift;
        step = static_cast<int16_t>(input > 0 ? -size : size);
    }
    f.steps[pos] = step;
    f.negatedSteps[pos] = static_cast<int16_t>(-step);
    f.average += static_cast<uint32_t>(static_cast<int32_t>(magnitude - f.average) / 16);
    f.pos = pos + 1;
}

inline void decayStep(NNState& f, std::size_t at)
{
    f.steps[at] >>= 1;
    f.negatedSteps[at] = static_cast<int16_t>(-f.steps[at]);
}

// Halves the steps of the inputs one, two and eight before the last one pushed.
inline void decayPreviousSteps(NNState& f)
{
    decayStep(f, f.pos - 2);
    decayStep(f, f.pos - 3);
    decayStep(f, f.pos - 9);
}

// Per input: (1) apply the previous input's coefficient update and take the dot product of
// the coefficients with the history in the same pass; (2) decay the previous input's steps;
// (3) output the prediction error; (4) record the input.
template <class Ops, int Order, int Filters>
void runFilters(NNState* const* filters, int32_t* const* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        int32_t input[Filters];
        int32_t dot[Filters];
        for (int k = 0; k < Filters; ++k) {
            NNState& f = *filters[k];
            if (f.pos == Order + NNState::kLead + NNState::kWindow)
                slideWindows(f);
            input[k] = data[k][i];
            const int16_t* history = f.history + f.pos - Order;
            if (f.pendingDirection != 0) {
                const int16_t* steps = f.pendingDirection > 0 ? f.steps : f.negatedSteps;
                dot[k] = Ops::template adaptDot<Order>(f.coeffs, steps + f.pos - 1 - Order, history);
            } else
                dot[k] = Ops::template dot<Order>(f.coeffs, history);
            decayPreviousSteps(f);
        }
        for (int k = 0; k < Filters; ++k) {
            NNState& f = *filters[k];
            const int64_t round = int64_t{1} << (f.fracBits - 1);
            const int32_t prediction = static_cast<int32_t>((dot[k] + round) >> f.fracBits);
            const int32_t output = static_cast<int32_t>(static_cast<uint32_t>(input[k]) -
                                                        static_cast<uint32_t>(prediction));
            data[k][i] = output;
            // Each input's step carries the opposite sign of that input, so moving against
            // the sign of the error brings the prediction closer.
            f.pendingDirection = (output < 0) - (output > 0);
            pushInput(f, input[k]);
        }
    }
}

template <class Ops, int Filters>
void runOrder(NNState* const* filters, int32_t* const* data, std::size_t count)
{
    switch (filters[0]->order) {
    case 16: runFilters<Ops, 16, Filters>(filters, data, count); break;
    case 32: runFilters<Ops, 32, Filters>(filters, data, count); break;
    case 64: runFilters<Ops, 64, Filters>(filters, data, count); break;
    case 256: runFilters<Ops, 256, Filters>(filters, data, count); break;
    case 1280: runFilters<Ops, 1280, Filters>(filters, data, count); break;
    default: break;
    }
}

template <class Ops>
void runAll(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count)
{
    if (filterCount == 2)
        runOrder<Ops, 2>(filters, data, count);
    else
        runOrder<Ops, 1>(filters, data, count);
}

} // namespace
} // namespace ape
