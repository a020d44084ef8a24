// Files written by the encoder decode with FFmpeg's decoder to exactly the input, with
// every frame's CRC checked, for each level, sample size, channel count and kind of signal.
#include "FfmpegDecode.h"
#include "TempDir.h"
#include "TestSignals.h"

#include "ape/ApeEncoder.h"
#include "ape/Format.h"

#include <gtest/gtest.h>

#include <tuple>

using apetest::Signal;

namespace {

constexpr int kLevels[] = {1000, 2000, 3000, 4000, 5000};

// Encodes `pcm` in pieces of `piece` bytes and checks FFmpeg's decoding of the result.
void expectRoundTrip(const std::vector<uint8_t>& pcm, const ape::PcmFormat& format, int level,
                     std::size_t piece = 65536)
{
    apetest::TempDir dir;
    const std::string path = dir.file("out.ape");
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, format, level)) << encoder.errorText();
    for (std::size_t at = 0; at < pcm.size(); at += piece)
        ASSERT_TRUE(encoder.write(pcm.data() + at, std::min(piece, pcm.size() - at)))
            << encoder.errorText();
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();

    const apetest::Decoded decoded = apetest::decodeWithFfmpeg(path);
    ASSERT_TRUE(decoded.opened) << decoded.error;
    EXPECT_TRUE(decoded.clean) << decoded.error;
    EXPECT_EQ(decoded.fileVersion, 3990);
    EXPECT_EQ(decoded.compressionLevel, level);
    EXPECT_EQ(decoded.sampleRate, static_cast<int>(format.sampleRate));
    EXPECT_EQ(decoded.channels, format.channels);
    EXPECT_EQ(decoded.bitsPerSample, format.bitsPerSample);
    const std::size_t blockBytes = format.channels * format.bitsPerSample / 8;
    EXPECT_EQ(decoded.durationBlocks, static_cast<int64_t>(pcm.size() / blockBytes));
    ASSERT_EQ(decoded.pcm.size(), pcm.size());
    // Report the first differing sample rather than a wall of bytes.
    const auto mismatch = std::mismatch(pcm.begin(), pcm.end(), decoded.pcm.begin());
    EXPECT_TRUE(mismatch.first == pcm.end())
        << "first difference at byte " << (mismatch.first - pcm.begin()) << " (block "
        << (mismatch.first - pcm.begin()) / static_cast<std::ptrdiff_t>(blockBytes) << ")";
}

using Case = std::tuple<int, int, int>; // level, bits, channels

class RoundTrip : public testing::TestWithParam<Case> {};

TEST_P(RoundTrip, EverySignalDecodesToTheInput)
{
    const auto [level, bits, channels] = GetParam();
    const ape::PcmFormat format{44100, static_cast<uint16_t>(bits), static_cast<uint16_t>(channels)};
    for (const Signal signal : {Signal::Music, Signal::Silence, Signal::Square, Signal::WhiteNoise,
                                Signal::DcOffset, Signal::Identical, Signal::Inverted}) {
        SCOPED_TRACE(apetest::signalName(signal));
        // An odd count, well short of a frame, long enough for every filter to adapt.
        expectRoundTrip(apetest::makePcm(signal, format, 12347), format, level);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllLevelsAndFormats, RoundTrip,
    testing::Combine(testing::ValuesIn(kLevels), testing::Values(8, 16, 24), testing::Values(1, 2)),
    [](const testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return "L" + std::to_string(std::get<0>(c)) + "_" + std::to_string(std::get<1>(c)) +
               "bit_" + (std::get<2>(c) == 1 ? "mono" : "stereo");
    });

class LevelRoundTrip : public testing::TestWithParam<int> {};

TEST_P(LevelRoundTrip, ShortInputs)
{
    // Fewer blocks than any filter has taps, down to a single block.
    for (const std::size_t blocks : {1u, 2u, 15u, 17u, 1000u}) {
        for (const uint16_t channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks, " + std::to_string(channels) + " channels");
            const ape::PcmFormat format{44100, 16, channels};
            expectRoundTrip(apetest::makePcm(Signal::Music, format, blocks), format, GetParam());
        }
    }
}

TEST_P(LevelRoundTrip, SpansFramesAtOtherRates)
{
    // Longer than one frame: the second frame starts with fresh state.
    const ape::PcmFormat format{96000, 16, 2};
    const std::size_t blocks = ape::blocksPerFrame(GetParam()) + 4097;
    expectRoundTrip(apetest::makePcm(Signal::Music, format, blocks), format, GetParam());
}

TEST_P(LevelRoundTrip, UnusualSampleRates)
{
    for (const uint32_t rate : {1u, 7u, 11025u, 192000u, 768000u}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const ape::PcmFormat format{rate, 16, 2};
        expectRoundTrip(apetest::makePcm(Signal::WhiteNoise, format, 999), format, GetParam());
    }
}

TEST_P(LevelRoundTrip, ByteByByteWrites)
{
    // Sample frames split across calls are put together again.
    const ape::PcmFormat format{8000, 24, 2};
    expectRoundTrip(apetest::makePcm(Signal::Music, format, 777), format, GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRoundTrip, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<int>& info) {
                             return "L" + std::to_string(info.param);
                         });

} // namespace
