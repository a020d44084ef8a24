// Every target format, written from generated audio, read back by FFmpeg's own demuxers and
// decoders the way ffprobe does.
#include "AudioFixtures.h"
#include "JobRunner.h"

#include "engines/ConversionEngine.h"
#include "engines/EngineFailure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

// One row of the parameterised table: the shape of the generated source WAV, a setUp callback that
// picks the output format and its options on the engine, and the codec name, sample rate and
// channel count the probe must report for the result.
struct OutputCase
{
    const char* name;
    int sourceRate, sourceChannels, sourceBits;
    std::function<void(ConversionEngine&)> setUp;
    const char* codec;
    int rate, channels;
};

// Arguments go rate, bits, channels, so wav(e, 22050, 8, 1) asks for 22050 Hz, 8-bit mono; it also
// sets OutputFormat to Wav, overwriting any format set before.
void wav(ConversionEngine& e, int rate, int bits, int channels)
{
    e.OutputFormat = OutputFormatCode::Wav;
    e.WavSampleRate = rate;
    e.WavBitsPerSample = bits;
    e.WavChannels = channels;
}

// gtest finds this overload by argument-dependent lookup, so failure messages show the case name
// instead of the struct's raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class ConversionOutput : public ::testing::TestWithParam<OutputCase>
{
};

// Each case converts a 2.5 s tone, then checks the job's signals, the probed codec, rate and
// channels, the decoded and declared lengths, and that the folder holds nothing but the source and
// the output.
TEST_P(ConversionOutput, IsReadBackWithTheRightCodecRateChannelsAndLength)
{
    const OutputCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    constexpr double seconds = 2.5;
    WriteToneWav(source, seconds, c.sourceRate, c.sourceChannels, c.sourceBits);

    ConversionEngine engine;
    engine.SourceFile = source;
    // The output is named out.bin for every format, so only the settings made by setUp decide what
    // gets written, not the file extension.
    engine.DestinationFile = dir.filePath(QStringLiteral("out.bin"));
    c.setUp(engine);
    const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
    // A FormatUnavailable failure skips the case instead of failing it, with the engine's
    // description as the reason.
    if (ev.code == EngineError::FormatUnavailable)
        GTEST_SKIP() << ev.description.toStdString();

    // Exactly one final signal, Done, must arrive; a Stopped or Failed, or a second final, fails
    // here, and no signal may come from inside Convert before it returns.
    ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
    EXPECT_FALSE(ev.eventBeforeStartReturned);
    ASSERT_FALSE(ev.progress.empty());
    // Progress must rise strictly, so a repeated percentage fails, and must end at exactly 100.
    for (std::size_t i = 1; i < ev.progress.size(); ++i)
        EXPECT_LT(ev.progress[i - 1], ev.progress[i]);
    EXPECT_EQ(ev.progress.back(), 100);

    const Probe p = ProbeFile(engine.DestinationFile);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QLatin1String(c.codec));
    EXPECT_EQ(p.sampleRate, c.rate);
    EXPECT_EQ(p.channels, c.channels);
    // Tolerance is one codec frame plus 1 ms, with 2048 samples assumed when the probe reports no
    // frame size; at 22050 Hz that is 1000 * 2048 / 22050 + 1 ≈ 93.9 ms, and for 1152-sample MP3
    // frames at 44100 Hz about 27.1 ms.
    const double frameMs = 1000.0 * (p.frameSize > 0 ? p.frameSize : 2048) / p.sampleRate + 1.0;
    EXPECT_NEAR(p.decodedMs, seconds * 1000, frameMs);
    // FFmpeg's MP3 demuxer declares whole frames, LAME's encoder delay and padding included;
    // decoders drop them again (gapless, from the LAME header), as decodedMs shows.
    const double declaredSlack = p.codec == QLatin1String("mp3") ? 1000.0 * (576 + 2 * p.frameSize) / p.sampleRate : frameMs;
    EXPECT_NEAR(p.durationMs, seconds * 1000, declaredSlack);
    // Exactly these two entries must remain, so the engine may leave no temporary or side files
    // next to the output.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{QStringLiteral("out.bin"), QStringLiteral("source.wav")}));
}

// Sources span 8, 16 and 24 bits, mono and stereo, 8 kHz to 96 kHz; the WAV cases change rate,
// depth and channels both up and down. 8-bit WAV is expected as pcm_u8 because 8-bit WAV samples
// are unsigned, and WMA format 0 must give 44100 Hz stereo.
const OutputCase outputCases[] = {
    {"WavUnchanged", 44100, 2, 16, [](ConversionEngine& e) { wav(e, 44100, 16, 2); }, "pcm_s16le", 44100, 2},
    {"WavDownToMono8Bit22k", 44100, 2, 16, [](ConversionEngine& e) { wav(e, 22050, 8, 1); }, "pcm_u8", 22050, 1},
    {"WavUpFromMono8k", 8000, 1, 16, [](ConversionEngine& e) { wav(e, 11025, 16, 2); }, "pcm_s16le", 11025, 2},
    {"Mp3Cbr128", 44100, 2, 16,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Mp3; e.Mp3Bitrate = 128; }, "mp3", 44100, 2},
    {"Mp3VbrFrom48kMono", 48000, 1, 16,
     [](ConversionEngine& e) {
         // VBR with quality 0 and a VBR bitrate of 192; only the stream parameters are checked,
         // not the resulting bitrate.
         e.OutputFormat = OutputFormatCode::Mp3;
         e.Mp3Vbr = true;
         e.Mp3Quality = 0;
         e.Mp3VbrBitrate = 192;
     },
     "mp3", 48000, 1},
    {"Mp3From8BitSource", 22050, 2, 8,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Mp3; e.Mp3Bitrate = 64; }, "mp3", 22050, 2},
    {"OggQuality", 44100, 2, 16,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ogg; e.OggMode = 1; e.OggQuality = 0; }, "vorbis", 44100, 2},
    {"OggNominalBitrate", 22050, 1, 16,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ogg; e.OggMode = 2; e.OggBitrate = 64; }, "vorbis", 22050, 1},
    {"WmaFirstFormat", 44100, 2, 16,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wma; e.WmaCodecIndex = 0; e.WmaFormatIndex = 0; }, "wmav2", 44100, 2},
    {"ApeNormal", 44100, 2, 16,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ape; e.ApeLevel = 1; }, "ape", 44100, 2},
    {"Mp3From24BitSource", 48000, 2, 24,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Mp3; e.Mp3Bitrate = 192; }, "mp3", 48000, 2},
    {"Ape24Bit", 96000, 2, 24,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ape; e.ApeLevel = 2; }, "ape", 96000, 2},
    {"ApeFastFromMono8Bit", 11025, 1, 8,
     [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ape; e.ApeLevel = 0; }, "ape", 11025, 1},
};

// The name generator turns each case's name field into its test name, e.g.
// Formats/ConversionOutput.IsReadBackWithTheRightCodecRateChannelsAndLength/Mp3Cbr128.
INSTANTIATE_TEST_SUITE_P(Formats, ConversionOutput, ::testing::ValuesIn(outputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every WMA format the lists offer really encodes, with the rate and channels it names.
TEST(WmaFormats, EveryListedFormatEncodes)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    WriteToneWav(source, 0.5);
    ConversionEngine engine;
    // Every (codec, format) index pair is encoded in turn with the same engine and the same
    // out.wma path, each run overwriting the last output.
    const QStringList codecs = engine.WmaCodecs();
    ASSERT_FALSE(codecs.isEmpty());
    for (int ci = 0; ci < codecs.size(); ++ci) {
        const QStringList formats = engine.WmaFormats(ci);
        ASSERT_FALSE(formats.isEmpty()) << codecs[ci].toStdString();
        for (int fi = 0; fi < formats.size(); ++fi) {
            SCOPED_TRACE(formats[fi].toStdString());
            engine.SourceFile = source;
            engine.DestinationFile = dir.filePath(QStringLiteral("out.wma"));
            engine.OutputFormat = OutputFormatCode::Wma;
            engine.WmaCodecIndex = ci;
            engine.WmaFormatIndex = fi;
            const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
            ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
            const Probe p = ProbeFile(engine.DestinationFile);
            ASSERT_TRUE(p.ok);
            // The format text must name the probed rate in whole kHz after integer division, so
            // 44100 Hz must appear as "44 kHz" and 22050 Hz as "22 kHz", and must end in "mono" or
            // "stereo" to match the channel count.
            EXPECT_TRUE(formats[fi].contains(QStringLiteral("%1 kHz").arg(p.sampleRate / 1000)));
            EXPECT_TRUE(formats[fi].endsWith(p.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo")));
        }
    }
    // An index one past the last codec and a negative index both give an empty list.
    EXPECT_TRUE(engine.WmaFormats(codecs.size()).isEmpty());
    EXPECT_TRUE(engine.WmaFormats(-1).isEmpty());
}

// Without a change of rate, depth or channels the WAV samples come out exactly as they went in.
TEST(WavOutput, IsBitExactWhenNothingChanges)
{
    QTemporaryDir dir;
    struct Shape { int rate, channels, bits; };
    // Each shape rewrites in.wav and converts it to out.wav with the source's own rate, channels
    // and depth, overwriting both files from the previous shape.
    for (const Shape s : {Shape{44100, 2, 16}, Shape{22050, 1, 8}, Shape{8000, 2, 16}}) {
        const QString source = dir.filePath(QStringLiteral("in.wav"));
        WriteToneWav(source, 1.3, s.rate, s.channels, s.bits);
        ConversionEngine engine;
        engine.SourceFile = source;
        engine.DestinationFile = dir.filePath(QStringLiteral("out.wav"));
        wav(engine, s.rate, s.bits, s.channels);
        const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
        // Checked non-empty so that two empty data chunks cannot pass the equality below.
        EXPECT_FALSE(WavData(source).isEmpty());
        EXPECT_EQ(WavData(engine.DestinationFile), WavData(source)) << s.rate << " " << s.channels << " " << s.bits;
        // The first 36 bytes of a canonical header (RIFF chunk and 16-byte fmt chunk) must match
        // the source, except bytes 4 to 7, the RIFF size, which are copied from the output before
        // comparing.
        EXPECT_EQ(FileBytes(engine.DestinationFile).left(36), FileBytes(source).left(36).replace(4, 4, FileBytes(engine.DestinationFile).mid(4, 4)));
    }
}

// Mono made stereo keeps its level: both channels carry the mono samples unchanged.
TEST(WavOutput, MonoBecomesTwoEqualChannelsAtFullLevel)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("mono.wav"));
    WriteToneWav(source, 0.5, 22050, 1, 16);
    ConversionEngine engine;
    engine.SourceFile = source;
    engine.DestinationFile = dir.filePath(QStringLiteral("stereo.wav"));
    wav(engine, 22050, 16, 2);
    ASSERT_EQ(RunJob(engine, &ConversionEngine::Convert).finals, QStringList{QStringLiteral("Done")});
    const QByteArray mono = WavData(source);
    const QByteArray stereo = WavData(engine.DestinationFile);
    // 16-bit mono made stereo has twice the data bytes, one 2-byte sample per channel per frame.
    ASSERT_EQ(stereo.size(), 2 * mono.size());
    int differing = 0;
    // The mono sample at byte i lands at bytes 2*i and 2*i+2 of the stereo data; e.g. mono bytes
    // 4-5 must equal stereo bytes 8-9 and 10-11. A frame counts once however many of its two
    // copies differ.
    for (qsizetype i = 0; i + 1 < mono.size(); i += 2) {
        const QByteArray m = mono.mid(i, 2);
        differing += stereo.mid(2 * i, 2) != m || stereo.mid(2 * i + 2, 2) != m;
    }
    EXPECT_EQ(differing, 0);
}

// APE is lossless: a WAV made back from it equals one made straight from the source, for
// 16-bit sources (where that is the source itself) and for 24-bit ones.
TEST(ApeOutput, DecodesBackToTheSameSamples)
{
    QTemporaryDir dir;
    for (int bits : {16, 24}) {
        SCOPED_TRACE(bits);
        const QString source = dir.filePath(QStringLiteral("in.wav"));
        WriteToneWav(source, 1.7, 44100, 2, bits);
        ConversionEngine engine;
        auto convert = [&engine](const QString& from, const QString& to, int format) {
            engine.SourceFile = from;
            engine.DestinationFile = to;
            engine.OutputFormat = format;
            wav(engine, 44100, 16, 2);
            // wav() has just set OutputFormat to Wav, so the requested format is put back; APE
            // output thus keeps the WAV fields as leftovers, and WAV output gets 44100 Hz 16-bit
            // stereo.
            engine.OutputFormat = format;
            return RunJob(engine, &ConversionEngine::Convert);
        };
        const JobEvents ape = convert(source, dir.filePath(QStringLiteral("x.ape")), OutputFormatCode::Ape);
        if (ape.code == EngineError::FormatUnavailable)
            GTEST_SKIP() << ape.description.toStdString();
        ASSERT_EQ(ape.finals, QStringList{QStringLiteral("Done")}) << ape.description.toStdString();
        // The APE file must keep the source depth, so 24-bit input stays 24 bits inside APE.
        EXPECT_EQ(ProbeFile(dir.filePath(QStringLiteral("x.ape"))).bits, bits);
        ASSERT_EQ(convert(dir.filePath(QStringLiteral("x.ape")), dir.filePath(QStringLiteral("back.wav")), OutputFormatCode::Wav).finals,
                  QStringList{QStringLiteral("Done")});
        // For a 24-bit source, direct.wav is the engine's 16-bit reduction, so the comparison
        // checks that APE then WAV reduces the same way as going straight to WAV.
        ASSERT_EQ(convert(source, dir.filePath(QStringLiteral("direct.wav")), OutputFormatCode::Wav).finals, QStringList{QStringLiteral("Done")});
        const QByteArray direct = WavData(dir.filePath(QStringLiteral("direct.wav")));
        // qsizetype(1.7 * 44100) truncates the frame count, and each 16-bit stereo frame takes 2 *
        // 2 bytes.
        EXPECT_EQ(direct.size(), 2 * 2 * qsizetype(1.7 * 44100));
        // Compared with == inside EXPECT_TRUE, so a failure does not print both byte arrays.
        EXPECT_TRUE(WavData(dir.filePath(QStringLiteral("back.wav"))) == direct);
    }
}

TEST(OpenSource, GivesTheLengthOrAReason)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("a.wav"));
    WriteToneWav(good, 2.5, 22050, 1);
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    WriteBytes(text, "just some words, not audio\n");
    ConversionEngine engine;
    // OpenSource returns 0 on success and Duration then reports milliseconds: 2.5 s gives 2500.
    EXPECT_EQ(engine.OpenSource(good), 0);
    EXPECT_EQ(engine.Duration(), 2500);
    // Text that is not audio, a path that does not exist and a directory each give a nonzero code.
    EXPECT_NE(engine.OpenSource(text), 0);
    EXPECT_NE(engine.OpenSource(dir.filePath(QStringLiteral("missing.mp3"))), 0);
    EXPECT_NE(engine.OpenSource(dir.path()), 0);
}

} // namespace
