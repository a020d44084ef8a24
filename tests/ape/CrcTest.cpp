// Each frame carries a real CRC of its audio: FFmpeg's decoder, asked to verify CRCs,
// accepts our frames as written and rejects a frame whose data was damaged.
#include "FfmpegDecode.h"
#include "TempDir.h"
#include "TestSignals.h"

#include "ape/ApeEncoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Crc : public testing::TestWithParam<int> {};

TEST_P(Crc, DamagedFrameIsReported)
{
    const ape::PcmFormat format{44100, static_cast<uint16_t>(GetParam()), 2};
    const std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, format, 20000);
    apetest::TempDir dir;
    const std::string path = dir.file("damaged.ape");
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, format, 2000)) << encoder.errorText();
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();

    // Damage one byte near the end of the (only) frame, choosing one where the last samples
    // merely decode differently and nothing else in the stream looks wrong.
    const std::vector<uint8_t> intact = readFile(path);
    ASSERT_GT(intact.size(), 200u);
    bool tried = false;
    for (std::size_t back = 9; back < 80 && !tried; ++back) {
        std::vector<uint8_t> bytes = intact;
        bytes[bytes.size() - back] ^= 0x5A;
        writeFile(path, bytes);
        const apetest::Decoded unchecked = apetest::decodeWithFfmpeg(path, false);
        if (!unchecked.clean || unchecked.pcm.size() != pcm.size() || unchecked.pcm == pcm)
            continue;
        tried = true;
        const apetest::Decoded checked = apetest::decodeWithFfmpeg(path, true);
        ASSERT_TRUE(checked.opened) << checked.error;
        EXPECT_FALSE(checked.clean) << "the CRC check let the damaged frame through";
    }
    EXPECT_TRUE(tried) << "no damage near the frame end decoded silently";
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, Crc, testing::Values(8, 16, 24),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "bit";
                         });

} // namespace
