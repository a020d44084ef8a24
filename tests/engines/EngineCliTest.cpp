// tremolux-cli's engine commands, run as a user's script runs them.
#include "AudioFixtures.h"
#include "DiscImage.h"

#include "testmain/ProcessRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Runs the CLI binary with TREMOLUX_HOME pointed at a temporary directory, shared by all runs of
// one Cli object and apart from the user's own; out, err and exitCode hold the last run's results.
struct Cli
{
    QTemporaryDir home;
    int exitCode = -1;
    QString out, err;

    int run(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TREMOLUX_HOME"), home.path());
        const ProcessResult r = RunProcess(QStringLiteral(TREMOLUX_CLI), args, env);
        out = QString::fromUtf8(r.out);
        err = QString::fromUtf8(r.err);
        exitCode = r.exitCode;
        return exitCode;
    }
};

// Exit codes: 0 with duration_ms on stdout for audio, 2 for a file that is not audio or does not
// exist, 64 when the path argument is left out.
TEST(EngineCli, InfoPrintsTheLengthOrExitsWithTwo)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("a.wav"));
    WriteToneWav(wav, 1.5);
    WriteBytes(dir.filePath(QStringLiteral("b.mp3")), "no audio in here");
    Cli cli;
    EXPECT_EQ(cli.run({QStringLiteral("info"), wav}), 0);
    EXPECT_EQ(cli.out.trimmed(), QStringLiteral("duration_ms=1500"));
    EXPECT_EQ(cli.run({QStringLiteral("info"), dir.filePath(QStringLiteral("b.mp3"))}), 2);
    EXPECT_EQ(cli.run({QStringLiteral("info"), dir.filePath(QStringLiteral("none.wav"))}), 2);
    EXPECT_EQ(cli.run({QStringLiteral("info")}), 64);
}

TEST(EngineCli, FormatsListsTheWmaIndices)
{
    Cli cli;
    ASSERT_EQ(cli.run({QStringLiteral("formats")}), 0);
    EXPECT_TRUE(cli.out.contains(QStringLiteral("codec 0:")));
    // Codec 0's format 0 must be listed with this exact text, which names the rate and channels
    // its index gives.
    EXPECT_TRUE(cli.out.contains(QStringLiteral("format 0: 128 kbps, 44 kHz, stereo")));
}

TEST(EngineCli, ConvertUsesTheOptionsAndThePresets)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("a.wav"));
    WriteToneWav(wav, 1.0, 44100, 2);
    Cli cli;
    struct Case { QStringList args; const char* codec; int rate, channels; };
    // Each case's first element is the output file name and the rest are options after it. The
    // second case names only --to wav and expects the installer's preset; --format 17 picks a WMA
    // format by index and must give 44100 Hz mono.
    const Case cases[] = {
        {{QStringLiteral("x.wav"), QStringLiteral("--to"), QStringLiteral("wav"), QStringLiteral("--rate"), QStringLiteral("8000"),
          QStringLiteral("--bits"), QStringLiteral("8"), QStringLiteral("--channels"), QStringLiteral("1")}, "pcm_u8", 8000, 1},
        // The installer's WAV preset: 44100 Hz, 16 bits, stereo.
        {{QStringLiteral("y.wav"), QStringLiteral("--to"), QStringLiteral("wav")}, "pcm_s16le", 44100, 2},
        {{QStringLiteral("x.mp3"), QStringLiteral("--to"), QStringLiteral("mp3"), QStringLiteral("--vbr"), QStringLiteral("--quality"),
          QStringLiteral("4"), QStringLiteral("--vbr-max"), QStringLiteral("160")}, "mp3", 44100, 2},
        {{QStringLiteral("x.wma"), QStringLiteral("--to"), QStringLiteral("wma"), QStringLiteral("--format"), QStringLiteral("17")}, "wmav2", 44100, 1},
        {{QStringLiteral("x.ogg"), QStringLiteral("--to"), QStringLiteral("ogg"), QStringLiteral("--bitrate"), QStringLiteral("96")}, "vorbis", 44100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // Builds "convert <source> <dest> <options...>" from the case.
        QStringList args{QStringLiteral("convert"), wav, dir.filePath(c.args.first())};
        args += c.args.mid(1);
        ASSERT_EQ(cli.run(args), 0) << cli.err.toStdString();
        // Progress goes to stderr and must reach 100%.
        EXPECT_TRUE(cli.err.contains(QStringLiteral("100%")));
        const Probe p = ProbeFile(dir.filePath(c.args.first()));
        EXPECT_EQ(p.codec, QLatin1String(c.codec));
        EXPECT_EQ(p.sampleRate, c.rate);
        EXPECT_EQ(p.channels, c.channels);
    }
    // Exit code 64 for a .flac destination, for an MP3 quality of 11, and for Ogg given both
    // --quality and --bitrate.
    EXPECT_EQ(cli.run({QStringLiteral("convert"), wav, dir.filePath(QStringLiteral("z.flac"))}), 64);
    EXPECT_EQ(cli.run({QStringLiteral("convert"), wav, dir.filePath(QStringLiteral("z.mp3")), QStringLiteral("--quality"), QStringLiteral("11")}), 64);
    EXPECT_EQ(cli.run({QStringLiteral("convert"), wav, dir.filePath(QStringLiteral("z.ogg")), QStringLiteral("--quality"), QStringLiteral("5"),
                       QStringLiteral("--bitrate"), QStringLiteral("96")}), 64);
}

TEST(EngineCli, AFailedJobExitsWithOneAndTellsWhy)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("out.mp3"));
    WriteBytes(dest, "keep me");
    Cli cli;
    // A missing source exits 1 with a reason ending in "does not exist (1)", and the destination
    // that was already there keeps its bytes.
    EXPECT_EQ(cli.run({QStringLiteral("convert"), dir.filePath(QStringLiteral("missing.wav")), dest}), 1);
    EXPECT_TRUE(cli.err.contains(QStringLiteral("does not exist (1)"))) << cli.err.toStdString();
    EXPECT_EQ(FileBytes(dest), QByteArray("keep me"));
}

TEST(EngineCli, InterruptStopsTheJobAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("long.wav"));
    // A 240 s tone keeps the MP3 job running long enough to be interrupted mid-way.
    WriteToneWav(wav, 240.0);
    const QString dest = dir.filePath(QStringLiteral("out.mp3"));
    WriteBytes(dest, "keep me");
    const QStringList before = FolderEntries(dir.path());

    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TREMOLUX_HOME"), home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TREMOLUX_CLI), {QStringLiteral("convert"), wav, dest, QStringLiteral("--to"), QStringLiteral("mp3")});
    QByteArray err;
    // Reads stderr in 100 ms waits until the first '%' shows the job has begun, or the process
    // ends.
    while (!err.contains('%') && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    // If the process has already exited there is nothing to interrupt, so the test stops here.
    ASSERT_EQ(p.state(), QProcess::Running) << err.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The process must exit normally with code 130, that is 128 plus SIGINT's number 2, rather
    // than die from the signal.
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_EQ(FileBytes(dest), QByteArray("keep me"));
    // The folder must list the same entries as before the run, so no partial or temporary output
    // is left behind.
    EXPECT_EQ(FolderEntries(dir.path()), before);
}

TEST(EngineCli, CdListsTracksAndRipPicksThem)
{
    DiscImage disc;
    Cli cli;
    ASSERT_EQ(cli.run({QStringLiteral("cd"), disc.cue}), 0) << cli.err.toStdString();
    // Lengths are shown as mm:ss: 150 sectors at 75 per second are 2 s, 113 sectors (about 1.51 s)
    // show as 00:02, and the 75-sector data track as 00:01.
    EXPECT_EQ(cli.out, QStringLiteral("1 00:02 Audio\n2 00:02 Audio\n3 00:01 Data\n"));
    EXPECT_EQ(cli.run({QStringLiteral("cd"), disc.dir.filePath(QStringLiteral("none.cue"))}), 1);

    // The prefix ends in a space, so track 2 becomes "rip 2.wav" in the disc's folder.
    const QString prefix = disc.dir.filePath(QStringLiteral("rip "));
    ASSERT_EQ(cli.run({QStringLiteral("rip"), disc.cue, QStringLiteral("--to"), QStringLiteral("wav"), QStringLiteral("--prefix"), prefix,
                       QStringLiteral("--tracks"), QStringLiteral("2")}), 0) << cli.err.toStdString();
    // The ripped WAV data must equal track 2's raw sectors byte for byte, and no other track may
    // be written.
    EXPECT_EQ(WavData(prefix + QStringLiteral("2.wav")), disc.track(2));
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral("1.wav")));

    // Without --tracks every audio track; a data track asked for fails the run there.
    ASSERT_EQ(cli.run({QStringLiteral("rip"), disc.cue, QStringLiteral("--to"), QStringLiteral("mp3"), QStringLiteral("--prefix"), prefix}), 0);
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("1.mp3")));
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("2.mp3")));
    // The range 1-3 reaches data track 3, so the run exits 1, names the data track on stderr and
    // writes no 3.ogg.
    EXPECT_EQ(cli.run({QStringLiteral("rip"), disc.cue, QStringLiteral("--to"), QStringLiteral("ogg"), QStringLiteral("--prefix"), prefix,
                       QStringLiteral("--tracks"), QStringLiteral("1-3")}), 1);
    EXPECT_TRUE(cli.err.contains(QStringLiteral("data track")));
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral("3.ogg")));
    // A list naming track 7, which the disc does not have, exits with 64, not 1.
    EXPECT_EQ(cli.run({QStringLiteral("rip"), disc.cue, QStringLiteral("--to"), QStringLiteral("ogg"), QStringLiteral("--prefix"), prefix,
                       QStringLiteral("--tracks"), QStringLiteral("2,7")}), 64);
}

} // namespace
