// Ripping a BIN/CUE image with two audio tracks and a data track, as a drive would be ripped.
#include "AudioFixtures.h"
#include "DiscImage.h"
#include "JobRunner.h"

#include "engines/CdRipEngine.h"
#include "engines/EngineFailure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Sets the device list that the engine reads from TREMOLUX_CD_DEVICES for one test and removes it
// when the test ends, so later tests see no stale list.
struct CdEnvironment
{
    explicit CdEnvironment(const QString& devices) { qputenv("TREMOLUX_CD_DEVICES", devices.toLocal8Bit()); }
    ~CdEnvironment() { qunsetenv("TREMOLUX_CD_DEVICES"); }
};

TEST(CdRip, ReadsTheTableOfContents)
{
    DiscImage disc;
    // Two entries separated by ';': a path that does not exist, then the disc image; Drives()
    // lists them in that order.
    CdEnvironment env(QStringLiteral("/nonexistent/cd;") + disc.cue);
    CdRipEngine engine;
    ASSERT_EQ(engine.Drives(), (QStringList{QStringLiteral("/nonexistent/cd"), disc.cue}));
    // Opening the missing device fails with DiscUnreadable and leaves no tracks.
    EXPECT_FALSE(engine.OpenDrive(0));
    EXPECT_EQ(engine.OpenDriveError(), EngineError::DiscUnreadable);
    EXPECT_EQ(engine.TrackCount(), 0);
    // Index 5 is past both drives.
    EXPECT_FALSE(engine.OpenDrive(5));
    ASSERT_TRUE(engine.OpenDrive(1));
    EXPECT_EQ(engine.OpenDriveError(), 0);
    EXPECT_TRUE(engine.HasAudioTracks());
    ASSERT_EQ(engine.TrackCount(), 3);
    EXPECT_EQ(engine.TrackLengthText(1), QStringLiteral("00:02"));
    // Track 2 has 113 sectors at 75 per second: 113·1000/75 = 1506 ms in integer division.
    EXPECT_EQ(engine.TrackLength(2), 113 * 1000 / 75);
    EXPECT_TRUE(engine.IsAudioTrack(1));
    EXPECT_TRUE(engine.IsAudioTrack(2));
    EXPECT_FALSE(engine.IsAudioTrack(3));
    // Track 4 does not exist and counts as not audio.
    EXPECT_FALSE(engine.IsAudioTrack(4));
    EXPECT_FALSE(engine.OpenTray()); // an image has no tray
    EXPECT_FALSE(engine.WmaCodecs().isEmpty());
}

TEST(CdRip, RippedWavHoldsTheDiscSamplesBitForBit)
{
    DiscImage disc;
    CdEnvironment env(disc.cue);
    CdRipEngine engine;
    ASSERT_TRUE(engine.OpenDrive(0));
    for (int t : {1, 2}) {
        SCOPED_TRACE(t);
        engine.DriveIndex = 0;
        engine.Track = t;
        engine.OutputFormat = OutputFormatCode::Wav;
        engine.WavOption = false;
        engine.WavSampleRate = 44100;
        engine.WavBitsPerSample = 16;
        engine.WavChannels = 2;
        engine.DestinationFile = disc.dir.filePath(QStringLiteral("%1.wav").arg(t));
        const JobEvents ev = RunJob(engine, &CdRipEngine::Rip);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
        // No event may arrive before Rip has returned.
        EXPECT_FALSE(ev.eventBeforeStartReturned);
        // The ripped data chunk must equal the image's own samples for that track.
        EXPECT_EQ(WavData(engine.DestinationFile), disc.track(t));
    }
    // WavOption keeps the disc's own format whatever the WAV settings say.
    engine.Track = 2;
    engine.WavOption = true;
    engine.WavSampleRate = 8000;
    engine.WavChannels = 1;
    engine.DestinationFile = disc.dir.filePath(QStringLiteral("own.wav"));
    ASSERT_EQ(RunJob(engine, &CdRipEngine::Rip).finals, QStringList{QStringLiteral("Done")});
    EXPECT_EQ(WavData(engine.DestinationFile), disc.track(2));
}

TEST(CdRip, RipsToTheCompressedFormats)
{
    DiscImage disc;
    CdEnvironment env(disc.cue);
    CdRipEngine engine;
    ASSERT_TRUE(engine.OpenDrive(0));
    engine.Track = 1;
    struct Case { int format; const char* ext; const char* codec; };
    for (const Case c : {Case{OutputFormatCode::Mp3, "mp3", "mp3"}, Case{OutputFormatCode::Ogg, "ogg", "vorbis"},
                         Case{OutputFormatCode::Wma, "wma", "wmav2"}, Case{OutputFormatCode::Ape, "ape", "ape"}}) {
        SCOPED_TRACE(c.ext);
        engine.OutputFormat = c.format;
        engine.DestinationFile = disc.dir.filePath(QStringLiteral("1.") + QLatin1String(c.ext));
        const JobEvents ev = RunJob(engine, &CdRipEngine::Rip);
        // A format that the linked libraries lack is skipped, not failed.
        if (ev.code == EngineError::FormatUnavailable)
            continue;
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
        const Probe p = ProbeFile(engine.DestinationFile);
        EXPECT_EQ(p.codec, QLatin1String(c.codec));
        // Track 1 should decode to about 2000 ms, within one codec frame plus 1 ms. For example,
        // 1152 samples at 44100 Hz allow about 27 ms; 2048 samples are assumed when no frame size
        // is reported.
        EXPECT_NEAR(p.decodedMs, 2000, 1000.0 * (p.frameSize > 0 ? p.frameSize : 2048) / p.sampleRate + 1);
    }
}

TEST(CdRip, DataTracksMissingTracksAndStopFailCleanly)
{
    DiscImage disc;
    CdEnvironment env(disc.cue);
    CdRipEngine engine;
    ASSERT_TRUE(engine.OpenDrive(0));
    const QString dest = disc.dir.filePath(QStringLiteral("out.mp3"));
    // An existing destination whose bytes must survive every failed or stopped rip.
    WriteBytes(dest, "keep");
    engine.DestinationFile = dest;
    engine.OutputFormat = OutputFormatCode::Mp3;
    const QStringList before = FolderEntries(disc.dir.path());
    // Data track 3, missing track 4 and track 0 must each fail as unreadable.
    for (int t : {3, 4, 0}) {
        SCOPED_TRACE(t);
        engine.Track = t;
        const JobEvents ev = RunJob(engine, &CdRipEngine::Rip);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Failed")});
        EXPECT_EQ(ev.code, EngineError::DiscUnreadable);
        EXPECT_FALSE(ev.description.isEmpty());
    }
    engine.Track = 1;
    // Passing 0 stops the rip at once; the old destination and the folder listing must be left
    // untouched.
    const JobEvents stopped = RunJob(engine, &CdRipEngine::Rip, 0);
    EXPECT_EQ(stopped.finals, QStringList{QStringLiteral("Stopped")});
    EXPECT_EQ(FileBytes(dest), QByteArray("keep"));
    EXPECT_EQ(FolderEntries(disc.dir.path()), before);
    // Close drops the opened image, leaving no tracks.
    engine.Close();
    EXPECT_EQ(engine.TrackCount(), 0);
}

} // namespace
