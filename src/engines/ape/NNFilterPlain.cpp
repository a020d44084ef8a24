// NN filter loop in plain C++ (the compiler may still vectorise it for the base target).
#include "ape/NNFilterLoop.h"
#include "ape/NNRunners.h"

namespace ape {
namespace {

struct PlainOps {
    template <int Order>
    static int32_t dot(const int16_t* coeffs, const int16_t* history)
    {
        uint32_t sum = 0;
        for (int i = 0; i < Order; ++i)
            sum += static_cast<uint32_t>(static_cast<int32_t>(coeffs[i]) * history[i]);
        return static_cast<int32_t>(sum);
    }

    // coeffs += steps, then the dot product with the updated coefficients.
    template <int Order>
    static int32_t adaptDot(int16_t* coeffs, const int16_t* steps, const int16_t* history)
    {
        uint32_t sum = 0;
        for (int i = 0; i < Order; ++i) {
            coeffs[i] = static_cast<int16_t>(coeffs[i] + steps[i]);
            sum += static_cast<uint32_t>(static_cast<int32_t>(coeffs[i]) * history[i]);
        }
        return static_cast<int32_t>(sum);
    }
};

} // namespace

void runNNPlain(NNState* const* filters, int32_t* const* data, int filterCount, std::size_t count)
{
    runAll<PlainOps>(filters, data, filterCount, count);
}

} // namespace ape
