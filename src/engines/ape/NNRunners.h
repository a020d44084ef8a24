#pragma once
// The inner loops of the NN filters, one build per instruction set (see NNFilterLoop.h).
#include "ape/NNFilter.h"

namespace ape {

void runNNPlain(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count);
#if defined(__x86_64__) || defined(__i386__)
void runNNSse2(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count);
void runNNAvx2(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count);
void runNNAvx512(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count);
#endif

} // namespace ape
