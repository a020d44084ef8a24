// Inner loops of the APE encoder, each with the plain, SSE2 and AVX2 kernels where they
// apply. Items are samples of one channel (or blocks for whole frames).
#include "ape/FrameEncoder.h"
#include "ape/NNFilter.h"
#include "ape/Predictor.h"
#include "ape/RangeEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Samples per channel that one iteration of the NN filter, predictor and range coder benchmarks
// processes.
constexpr std::size_t kBlock = 4096;

// A busy, music-like 16-bit signal: several detuned partials plus noise.
std::vector<int32_t> testSignal(std::size_t n, uint32_t seed = 7)
{
    // A fixed seed gives the same signal on every run, so timings taken at different times see
    // identical input.
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<int32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        // Partials at 196 Hz, 293.7 Hz and a slowly wobbling 587.3 Hz peak at 6000, 4000 and 2500,
        // adding to at most 12500. Even with noise of spread 300, the values stay well inside the
        // signed 16-bit range.
        const double x = 6000 * std::sin(2 * M_PI * 196 * t) + 4000 * std::sin(2 * M_PI * 293.7 * t + 1) +
                         2500 * std::sin(2 * M_PI * 587.3 * t * (1 + 0.003 * std::sin(6 * t))) + noise(rng);
        v[i] = static_cast<int32_t>(std::lround(x));
    }
    return v;
}

ape::SimdLevel simdArg(const benchmark::State& state, int index)
{
    // The benchmark's integer argument is cast straight to the enum, so argument values 0 to 3 are
    // the enum's own values.
    return static_cast<ape::SimdLevel>(state.range(index));
}

void simdLabel(benchmark::State& state, ape::SimdLevel level)
{
    // The table is indexed by the level's integer value, so it covers levels 0 to 3 only.
    static const char* names[] = {"plain", "sse2", "avx2", "avx512"};
    state.SetLabel(names[static_cast<int>(level)]);
}

void BM_NNFilter(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const int fracBits = static_cast<int>(state.range(1));
    const ape::SimdLevel level = simdArg(state, 2);
    // Levels compare in enum order. A level above what the CPU reports is flagged as an error and
    // the case does not run.
    if (level > ape::detectSimdLevel()) {
        state.SkipWithError("not supported here");
        return;
    }
    const std::vector<int32_t> input = testSignal(kBlock);
    const int channels = static_cast<int>(state.range(3));
    // Two channel buffers and two filters are always built; the channels argument, 1 or 2, is
    // passed on to the runner.
    std::vector<int32_t> data[2] = {std::vector<int32_t>(kBlock), std::vector<int32_t>(kBlock)};
    ape::NNFilter filter0(order, fracBits), filter1(order, fracBits);
    ape::NNState* states[2] = {&filter0.state(), &filter1.state()};
    int32_t* pointers[2] = {data[0].data(), data[1].data()};
    // The runner is chosen once, outside the timed loop, so the choice itself is not measured.
    const ape::NNRunner runner = ape::nnRunnerFor(level);
    for (auto _ : state) {
        // The buffers are refilled from the same input before each run, so every iteration starts
        // from identical data. These copies are timed along with the filter.
        data[0] = input;
        data[1] = input;
        runner(states, pointers, channels, kBlock);
        benchmark::DoNotOptimize(data[0].data());
    }
    // Items count samples over all channels, so two channels give 8192 items per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlock) * channels);
    simdLabel(state, level);
}
// Arguments: order, fraction bits, instruction set, channels run in lockstep.
BENCHMARK(BM_NNFilter)
    ->ArgsProduct({{16}, {11}, {0, 1, 2, 3}, {1, 2}})
    ->ArgsProduct({{32}, {10}, {0, 1, 2, 3}, {1, 2}})
    ->ArgsProduct({{64}, {11}, {0, 1, 2, 3}, {1, 2}})
    ->ArgsProduct({{256}, {13}, {0, 1, 2, 3}, {1, 2}})
    ->ArgsProduct({{1280}, {15}, {0, 1, 2, 3}, {1, 2}});

void BM_Predictor(benchmark::State& state)
{
    // Argument 0 runs one predictor over one signal. Argument 1 runs two predictors, each of which
    // also sees the other signal.
    const bool stereo = state.range(0) != 0;
    const std::vector<int32_t> own = testSignal(kBlock, 1);
    const std::vector<int32_t> cross = testSignal(kBlock, 2);
    std::vector<int32_t> out0(kBlock), out1(kBlock);
    ape::AdaptivePredictor predictor0, predictor1;
    for (auto _ : state) {
        // predictor0 is fed own as its signal and cross as its cross input, writing out0.
        // predictor1 gets them the other way round, writing out1.
        if (stereo)
            ape::AdaptivePredictor::processStereo({&predictor0, own.data(), cross.data(), out0.data()},
                                                  {&predictor1, cross.data(), own.data(), out1.data()},
                                                  kBlock, false);
        else
            predictor0.processMono(own.data(), out0.data(), kBlock);
        // Both outputs are kept alive in both modes; in mono, out1 is never written.
        benchmark::DoNotOptimize(out0.data());
        benchmark::DoNotOptimize(out1.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlock) * (stereo ? 2 : 1));
    state.SetLabel(stereo ? "stereo" : "mono");
}
BENCHMARK(BM_Predictor)->Arg(0)->Arg(1);

void BM_RangeCoder(benchmark::State& state)
{
    // Residual-like values: Laplacian around zero with a typical spread.
    std::mt19937 rng(5);
    // The rate is one over the argument, which makes the argument the mean magnitude: Arg(300)
    // gives values averaging about 300 in size.
    std::exponential_distribution<double> magnitude(1.0 / static_cast<double>(state.range(0)));
    std::vector<int32_t> values(kBlock);
    for (auto& v : values)
        v = static_cast<int32_t>(magnitude(rng)) * ((rng() & 1) ? 1 : -1);
    ape::ByteSink sink(1 << 20);
    ape::RangeEncoder coder(sink);
    for (auto _ : state) {
        // Clearing the sink, resetting the coder and using a fresh model each iteration make every
        // pass code the same values from the same starting state.
        sink.clear();
        coder.reset();
        ape::ResidualModel model;
        for (const int32_t v : values)
            ape::encodeResidual(coder, model, v);
        coder.finish();
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlock));
}
BENCHMARK(BM_RangeCoder)->Arg(30)->Arg(300)->Arg(3000);

void BM_Frame(benchmark::State& state)
{
    // The first argument is passed to the frame encoder as its level.
    const int level = static_cast<int>(state.range(0));
    const ape::SimdLevel simd = simdArg(state, 1);
    if (simd > ape::detectSimdLevel()) {
        state.SkipWithError("not supported here");
        return;
    }
    const ape::PcmFormat format{44100, 16, 2};
    // 44100 samples per channel at 44100 Hz is one second of audio. Iterations per second
    // therefore equal times real time, which the x_realtime rate counter reports.
    const std::vector<int32_t> left = testSignal(44100, 11);
    const std::vector<int32_t> right = testSignal(44100, 12);
    std::vector<uint8_t> pcm;
    for (std::size_t i = 0; i < left.size(); ++i)
        for (const int32_t v : {left[i], (left[i] + right[i]) / 2}) {
            pcm.push_back(static_cast<uint8_t>(v));
            pcm.push_back(static_cast<uint8_t>(v >> 8));
        }
    ape::FrameEncoder frame(format, level, simd);
    for (auto _ : state) {
        frame.begin();
        // The count passed is left.size(), the samples per channel, not the byte size of pcm.
        frame.add(pcm.data(), left.size());
        benchmark::DoNotOptimize(frame.finish().bodySize);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(left.size()));
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    simdLabel(state, simd);
}
BENCHMARK(BM_Frame)->ArgsProduct({{1000, 2000, 3000, 4000, 5000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
