// Frame cutting, the seek table and the silent-frame code, tried with small frames so that
// a short input spans many of them.
#include "FfmpegDecode.h"
#include "TempDir.h"
#include "TestSignals.h"

#include "ape/StreamEncoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Blocks per frame. patchworkPcm's 9 × 4096 + 1234 blocks fill nine frames and a tenth of 1234
// blocks.
constexpr uint32_t kFrame = 4096;

// Music with a wholly silent frame, a frame with one silent channel and a short last frame.
std::vector<uint8_t> patchworkPcm(const ape::PcmFormat& format)
{
    // A block holds one sample for each channel, for example 4 bytes in 16-bit stereo.
    const std::size_t blockBytes = format.channels * format.bitsPerSample / 8;
    std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, format, 9 * kFrame + 1234);
    // 8-bit PCM is unsigned, with silence at 0x80. Wider sizes are signed, with silence at zero.
    const uint8_t zero = format.bitsPerSample == 8 ? 0x80 : 0x00;
    // Frame 2, blocks 8192 to 12287, becomes fully silent. In 16-bit stereo that is 16384 bytes
    // starting at byte 32768.
    std::memset(pcm.data() + 2 * kFrame * blockBytes, zero, kFrame * blockBytes);
    if (format.channels == 2) {
        const std::size_t sampleBytes = format.bitsPerSample / 8;
        // In frame 4, only the first sample of each block is zeroed, so only the first channel
        // falls silent.
        for (std::size_t i = 4 * kFrame; i < 5 * kFrame; ++i)
            std::memset(pcm.data() + i * blockBytes, zero, sampleBytes);
    }
    return pcm;
}

// The samples FFmpeg decodes after seeking to `block`, up to `count` of them.
std::vector<uint8_t> decodeFrom(const std::string& path, int64_t block, std::size_t bytes)
{
    AVFormatContext* format = nullptr;
    // Returns nothing if the file cannot be opened, which fails the comparison.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_APE);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[0]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    // The block number is passed as the timestamp. With BACKWARD the demuxer starts at the frame
    // at or before it, and the tests ask only for frame starts.
    av_seek_frame(format, 0, block, AVSEEK_FLAG_BACKWARD);
    std::vector<uint8_t> out;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int channels = ctx->ch_layout.nb_channels;
    while (out.size() < bytes && av_read_frame(format, packet) >= 0) {
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            for (int i = 0; i < frame->nb_samples; ++i)
                for (int ch = 0; ch < channels; ++ch) {
                    // Reads samples as 16-bit planar data, which holds only for the 16-bit formats
                    // SmallFrames uses.
                    const int16_t v = reinterpret_cast<const int16_t*>(frame->extended_data[ch])[i];
                    out.push_back(static_cast<uint8_t>(v));
                    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
                }
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    // Trims the tail of the last decoded frame beyond the bytes asked for.
    out.resize(std::min(out.size(), bytes));
    return out;
}

using Case = std::tuple<int, int, uint32_t>; // level, channels, seek table slots reserved

class SmallFrames : public testing::TestWithParam<Case> {};

TEST_P(SmallFrames, DecodeAndSeek)
{
    // Reserves of 1 and 2 are below the ten frames written, while 10 and 256 cover them all.
    const auto& [level, channels, reserve] = GetParam();
    const ape::PcmFormat format{22050, 16, static_cast<uint16_t>(channels)};
    const std::vector<uint8_t> pcm = patchworkPcm(format);
    apetest::TempDir dir;
    const std::string path = dir.file("frames.ape");

    ape::StreamEncoder encoder;
    ape::StreamOptions options;
    options.blocksPerFrame = kFrame;
    options.seekReserve = reserve;
    // Small frames make this input span ten frames instead of fitting in one.
    ASSERT_TRUE(encoder.open(path, format, level, options)) << encoder.errorText();
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size())) << encoder.errorText();
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();
    // Only frames.ape remains after finish.
    EXPECT_EQ(dir.entries().size(), 1u);

    const apetest::Decoded decoded = apetest::decodeWithFfmpeg(path);
    ASSERT_TRUE(decoded.opened) << decoded.error;
    EXPECT_TRUE(decoded.clean) << decoded.error;
    EXPECT_TRUE(decoded.pcm == pcm);

    // Every frame is found through the seek table.
    const std::size_t blockBytes = format.channels * 2;
    for (const int frame : {1, 3, 6, 9}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // For frame 9 in stereo, start is 9 × 4096 × 4 = 147456. The 4936 bytes left exceed 4000,
        // so 1000 blocks are compared.
        const std::size_t start = frame * kFrame * blockBytes;
        const std::size_t bytes = std::min<std::size_t>(1000 * blockBytes, pcm.size() - start);
        const std::vector<uint8_t> got = decodeFrom(path, frame * int64_t{kFrame}, bytes);
        // The size check catches a decode that stops short of the bytes asked for.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), pcm.begin() + start) && got.size() == bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelsChannelsReserve, SmallFrames,
    testing::Values(Case{1000, 2, 256}, Case{5000, 2, 2}, Case{3000, 1, 1}, Case{2000, 2, 10}),
    [](const testing::TestParamInfo<Case>& info) {
        return "L" + std::to_string(std::get<0>(info.param)) + "_" +
               std::to_string(std::get<1>(info.param)) + "ch_reserve" +
               std::to_string(std::get<2>(info.param));
    });

TEST(SmallFrames, SilentFrameIsCompact)
{
    // A silent frame is stored as its CRC and frame code alone, whatever its length.
    const ape::PcmFormat format{44100, 16, 2};
    apetest::TempDir dir;
    const std::string path = dir.file("silence.ape");
    ape::StreamEncoder encoder;
    ape::StreamOptions options;
    // A single frame of 100000 blocks, so the whole input lies in one frame.
    options.blocksPerFrame = 100000;
    ASSERT_TRUE(encoder.open(path, format, 4000, options));
    // 100000 blocks of 4 bytes of zeros: 16-bit stereo silence.
    const std::vector<uint8_t> pcm(100000 * 4, 0);
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    ASSERT_TRUE(encoder.finish());
    // The limit is a fixed sum that does not grow with the frame's 100000 blocks, so any
    // per-sample data in the frame would exceed it.
    EXPECT_LE(std::filesystem::file_size(path), 52u + 24 + ape::OutputFile::kDefaultSeekReserve * 4 + 16);
    EXPECT_TRUE(apetest::decodeWithFfmpeg(path).pcm == pcm);
}

} // namespace

namespace {

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InstructionSets : public testing::TestWithParam<int> {};

TEST_P(InstructionSets, WriteTheSameFile)
{
    // The plain, SSE2, AVX2 and AVX-512 builds of the filter loops must agree bit for bit;
    // the one this processor picks is checked against FFmpeg everywhere else.
    const int level = GetParam();
    const ape::PcmFormat format{44100, 16, 2};
    // Music followed by noise, 33000 blocks, gives the filters both kinds of input.
    std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, format, 30000);
    const std::vector<uint8_t> noise = apetest::makePcm(apetest::Signal::WhiteNoise, format, 3000);
    pcm.insert(pcm.end(), noise.begin(), noise.end());
    apetest::TempDir dir;
    std::vector<uint8_t> reference;
    for (const ape::SimdLevel simd : {ape::SimdLevel::Plain, ape::SimdLevel::Sse2, ape::SimdLevel::Avx2,
                                      ape::SimdLevel::Avx512}) {
        // Levels above what this processor supports are skipped. This relies on the enum order
        // Plain, Sse2, Avx2, Avx512.
        if (simd > ape::detectSimdLevel())
            continue;
        SCOPED_TRACE(static_cast<int>(simd));
        const std::string path = dir.file("simd" + std::to_string(static_cast<int>(simd)) + ".ape");
        ape::StreamEncoder encoder;
        ape::StreamOptions options;
        options.simd = simd;
        ASSERT_TRUE(encoder.open(path, format, level, options)) << encoder.errorText();
        ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
        ASSERT_TRUE(encoder.finish()) << encoder.errorText();
        const std::vector<uint8_t> bytes = fileBytes(path);
        // The first file written, from the Plain build that always runs, is the reference for the
        // rest.
        if (reference.empty())
            reference = bytes;
        else
            EXPECT_TRUE(bytes == reference);
    }
}

// Level 1000 is not listed.
INSTANTIATE_TEST_SUITE_P(FilterLevels, InstructionSets, testing::Values(2000, 3000, 4000, 5000),
                         [](const testing::TestParamInfo<int>& info) {
                             return "L" + std::to_string(info.param);
                         });

} // namespace
