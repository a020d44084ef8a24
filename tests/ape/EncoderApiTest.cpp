// What the conversion engine relies on: clear errors for bad requests, and no partial file
// left behind by a failure, an abort or an encoder dropped before finish().
#include "FfmpegDecode.h"
#include "TempDir.h"
#include "TestSignals.h"

#include "ape/ApeEncoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace {

// CD format: 44100 Hz, 16-bit, stereo, used wherever the format is not what is being tested.
const ape::PcmFormat kCd{44100, 16, 2};

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One open call that must be refused. `name` appears in the failure trace.
struct BadRequest {
    const char* name;
    ape::PcmFormat format;
    int level;
};

TEST(EncoderApi, RefusesFormatsAndLevelsItCannotWrite)
{
    // Sample sizes other than 8, 16 and 24 and channel counts other than 1 and 2 are refused.
    // Level 2500 lies between accepted levels, so it fails only if the level is checked for more
    // than its range.
    const BadRequest cases[] = {
        {"12 bits", {44100, 12, 2}, 2000},   {"32 bits", {44100, 32, 2}, 2000},
        {"3 channels", {44100, 16, 3}, 2000}, {"no channels", {44100, 16, 0}, 2000},
        {"rate 0", {0, 16, 2}, 2000},         {"level 0", kCd, 0},
        {"level 2500", kCd, 2500},           {"level 6000", kCd, 6000},
    };
    apetest::TempDir dir;
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(c.name);
        ape::Encoder encoder;
        // After a refused open there must be a reason, and write must fail too.
        EXPECT_FALSE(encoder.open(dir.file("x.ape"), c.format, c.level));
        EXPECT_FALSE(encoder.errorText().empty());
        EXPECT_FALSE(encoder.write("abcd", 4));
    }
    // None of the refused opens may create a file.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(EncoderApi, ReportsAnUnwritableDestination)
{
    apetest::TempDir dir;
    ape::Encoder encoder;
    // The subfolder does not exist, so the destination cannot be created. The error must name the
    // path and give the system's reason.
    const std::string path = dir.file("missing/out.ape");
    EXPECT_FALSE(encoder.open(path, kCd, 2000));
    EXPECT_NE(encoder.errorText().find(path), std::string::npos) << encoder.errorText();
    EXPECT_NE(encoder.errorText().find("No such file"), std::string::npos) << encoder.errorText();
}

TEST(EncoderApi, AbortAndDestructionLeaveNothingBehind)
{
    apetest::TempDir dir;
    const std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, kCd, 5000);
    {
        ape::Encoder encoder;
        ASSERT_TRUE(encoder.open(dir.file("a.ape"), kCd, 3000));
        ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
        encoder.abort();
        // Once aborted, the encoder refuses both finish and further writes.
        EXPECT_FALSE(encoder.finish());
        EXPECT_FALSE(encoder.write(pcm.data(), pcm.size()));
    }
    {
        ape::Encoder encoder;
        ASSERT_TRUE(encoder.open(dir.file("b.ape"), kCd, 3000));
        ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    }
    // Neither the destinations nor any temporary file remain.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(EncoderApi, ExistingFileSurvivesAnAbortAndIsReplacedOnFinish)
{
    apetest::TempDir dir;
    const std::string path = dir.file("song.ape");
    // The temporary ofstream closes at the end of the statement, so the old contents are on disk
    // before open.
    std::ofstream(path) << "previous contents";
    const std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, kCd, 3000);

    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, kCd, 2000));
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    encoder.abort();
    // Until finish, the encoding goes somewhere other than the destination, so an abort leaves it
    // untouched.
    EXPECT_EQ(readText(path), "previous contents");

    // The same encoder object is opened again after its abort.
    ASSERT_TRUE(encoder.open(path, kCd, 2000)) << encoder.errorText();
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();
    EXPECT_TRUE(apetest::decodeWithFfmpeg(path).pcm == pcm);
    // Only song.ape remains, with no temporary file beside it.
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(EncoderApi, LongestFileNamesWork)
{
    // The temporary file beside the destination must fit the 255-byte name limit too.
    apetest::TempDir dir;
    // "a" plus 120 two-byte characters is 241 bytes, and with ".ape" the name is 245 bytes, close
    // to the 255-byte limit.
    std::string name = "a";
    for (int i = 0; i < 120; ++i)
        name += "\xc3\xa9"; // two-byte characters, so the cut must step back to a boundary
    const std::string path = dir.file(name + ".ape");
    const std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, kCd, 2000);
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, kCd, 2000)) << encoder.errorText();
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();
    EXPECT_TRUE(apetest::decodeWithFfmpeg(path).pcm == pcm);
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(EncoderApi, StrayBytesAtTheEndAreAnError)
{
    apetest::TempDir dir;
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(dir.file("odd.ape"), {44100, 24, 2}, 2000));
    // 24-bit stereo blocks are 6 bytes, so 604 bytes are 100 blocks and 4 bytes over. write
    // accepts them, and only finish sees the remainder.
    const std::vector<uint8_t> pcm(6 * 100 + 4, 0x11);
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    EXPECT_FALSE(encoder.finish());
    EXPECT_NE(encoder.errorText().find("4 stray bytes"), std::string::npos) << encoder.errorText();
    // A failed finish removes the file.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(EncoderApi, EmptyInputGivesAFileWithoutFrames)
{
    // The header declares no audio. FFmpeg's demuxer refuses files without frames, so the
    // check here is that it recognises the file and reports it as empty, not damaged.
    apetest::TempDir dir;
    const std::string path = dir.file("empty.ape");
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, kCd, 2000));
    // finish straight after open writes a file with no audio.
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();
    const apetest::Decoded decoded = apetest::decodeWithFfmpeg(path);
    EXPECT_FALSE(decoded.opened);
    EXPECT_TRUE(decoded.pcm.empty());
    EXPECT_NE(decoded.error.find("Invalid argument"), std::string::npos) << decoded.error;
    std::ifstream in(path, std::ios::binary);
    // Only the first four bytes are read, to check the signature.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "MAC ");
}

// A full disk, imitated with a file size limit: writing fails with the system's reason and
// the partial file disappears.
TEST(EncoderApi, WriteFailureIsReportedAndCleanedUp)
{
    apetest::TempDir dir;
    // White noise hardly compresses, so ten writes of 176400 bytes each go far past the 64 KiB
    // limit.
    const std::vector<uint8_t> noise = apetest::makePcm(apetest::Signal::WhiteNoise, kCd, 44100);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ape::Encoder encoder;
    bool ok = encoder.open(dir.file("full.ape"), kCd, 1000);
    // `ok` keeps the first failure and stops further writes.
    for (int i = 0; ok && i < 10; ++i)
        ok = encoder.write(noise.data(), noise.size());
    if (ok)
        ok = encoder.finish();

    // The limit and the signal handler are put back before the checks, so the rest of the run
    // writes without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(encoder.errorText().find("File too large"), std::string::npos) << encoder.errorText();
    // After a failed write, the encoder refuses further input.
    EXPECT_FALSE(encoder.write(noise.data(), 4));
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
