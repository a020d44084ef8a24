// The conversion engine adds an APEv2 tag with TagLib after the encoder has finished: TagLib
// must read our header, and FFmpeg must still decode the tagged file exactly.
#include "FfmpegDecode.h"
#include "TempDir.h"
#include "TestSignals.h"

#include "ape/ApeEncoder.h"

#include <gtest/gtest.h>

#include <taglib/apefile.h>
#include <taglib/apetag.h>

namespace {

TEST(TaggedFile, TagLibReadsAndTagsItAndFfmpegStillDecodesIt)
{
    const ape::PcmFormat format{48000, 24, 2};
    // An odd block count, checked below against TagLib's count of sample frames.
    const std::vector<uint8_t> pcm = apetest::makePcm(apetest::Signal::Music, format, 100003);
    apetest::TempDir dir;
    const std::string path = dir.file("tagged.ape");
    ape::Encoder encoder;
    ASSERT_TRUE(encoder.open(path, format, 3000)) << encoder.errorText();
    ASSERT_TRUE(encoder.write(pcm.data(), pcm.size()));
    ASSERT_TRUE(encoder.finish()) << encoder.errorText();

    {
        // The inner scope destroys the TagLib file, closing it before FFmpeg reads it.
        TagLib::APE::File file(path.c_str());
        ASSERT_TRUE(file.isValid());
        const TagLib::APE::Properties* audio = file.audioProperties();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->version(), 3990);
        EXPECT_EQ(audio->sampleRate(), 48000);
        EXPECT_EQ(audio->channels(), 2);
        EXPECT_EQ(audio->bitsPerSample(), 24);
        EXPECT_EQ(audio->sampleFrames(), 100003u);
        // With `true`, APETag creates the tag when the file has none, so the file gets a new tag.
        file.APETag(true)->setTitle("Elvish Theme");
        file.APETag(true)->setArtist("Wesnoth");
        // save writes the tag into the file. The decode below must ignore it and return exactly
        // the encoded samples.
        ASSERT_TRUE(file.save());
    }

    const apetest::Decoded decoded = apetest::decodeWithFfmpeg(path);
    ASSERT_TRUE(decoded.opened) << decoded.error;
    EXPECT_TRUE(decoded.clean) << decoded.error;
    EXPECT_TRUE(decoded.pcm == pcm);
}

} // namespace
