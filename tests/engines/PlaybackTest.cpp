// The player on the real sound output (the test command starts a PulseAudio null sink).
#include "AudioFixtures.h"

#include "engines/PlaybackEngine.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs a nested event loop for ms milliseconds so that signals and timers are delivered meanwhile.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until pred() holds or timeoutMs pass; sound servers take a moment to
// wake a sleeping sink.
template <class Pred>
bool waitUntil(Pred pred, int timeoutMs = 6000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs)
        wait(20);
    // pred is asked once more after the loop, so the result matches the last state even when time
    // ran out.
    return pred();
}

bool haveSoundOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

TEST(Playback, OpenTellsWhyAFileCannotBePlayed)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("x.mp3")), "not audio");
    PlaybackEngine player;
    // Open must fail and set ErrorText for a file that is not audio; after a failed Open, Play
    // also fails and Length is 0.
    EXPECT_FALSE(player.Open(dir.filePath(QStringLiteral("x.mp3"))));
    EXPECT_FALSE(player.ErrorText().isEmpty());
    EXPECT_FALSE(player.Open(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.ErrorText().isEmpty());
    EXPECT_EQ(player.Length(), 0);
}

TEST(Playback, ReportsAdvancingPositionsAndSeeks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    WriteToneWav(file, 6.0, 44100, 2);
    PlaybackEngine player;
    ASSERT_TRUE(player.Open(file)) << player.ErrorText().toStdString();
    EXPECT_EQ(player.Length(), 6000);
    player.setVolume(100);
    // Without an output device Play must fail with a reason, and the test then skips.
    if (!haveSoundOutput()) {
        EXPECT_FALSE(player.Play());
        EXPECT_FALSE(player.ErrorText().isEmpty());
        GTEST_SKIP() << "no sound output: start one with scripts/start-sound-server.sh";
    }
    QSignalSpy positions(&player, &PlaybackEngine::position);
    QSignalSpy seconds(&player, &PlaybackEngine::Time);
    ASSERT_TRUE(player.Play()) << player.ErrorText().toStdString();
    auto lastPosition = [&positions] { return positions.isEmpty() ? qint64(-1) : positions.last().at(0).toLongLong(); };
    // position reports milliseconds; reaching 1100 within 6 s but staying below 3000 rules out
    // jumping ahead.
    ASSERT_TRUE(waitUntil([&] { return lastPosition() >= 1100; })) << lastPosition();
    EXPECT_LT(lastPosition(), 3000);
    for (qsizetype i = 1; i < positions.size(); ++i)
        EXPECT_GE(positions[i].at(0).toLongLong(), positions[i - 1].at(0).toLongLong());
    EXPECT_GE(positions.size(), 5);
    ASSERT_GE(seconds.size(), 2);
    // Time reports whole seconds, starting at 0 and then 1.
    EXPECT_EQ(seconds.at(0).at(0).toInt(), 0);
    EXPECT_EQ(seconds.at(1).at(0).toInt(), 1);

    // While the user drags the slider no reports come; letting go seeks and they resume there.
    player.setPositionReports(false);
    wait(300);
    positions.clear();
    wait(400);
    EXPECT_TRUE(positions.isEmpty());
    // Seek must turn position reports back on; the first report after it must lie between 4000 and
    // 5000 ms.
    ASSERT_TRUE(player.Seek(4000));
    EXPECT_TRUE(player.PositionReports());
    ASSERT_TRUE(waitUntil([&] { return !positions.isEmpty(); }));
    EXPECT_GE(positions.first().at(0).toLongLong(), 4000);
    EXPECT_LT(positions.first().at(0).toLongLong(), 5000);
    ASSERT_TRUE(waitUntil([&] { return lastPosition() >= 4300; }));
    bool sawFour = false;
    for (const auto& s : seconds)
        sawFour = sawFour || s.at(0).toInt() == 4;
    EXPECT_TRUE(sawFour);

    // After Stop no position report may come within 300 ms, and Close resets Length to 0.
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    positions.clear();
    wait(300);
    EXPECT_TRUE(positions.isEmpty());
    player.Close();
    EXPECT_EQ(player.Length(), 0);
}

TEST(Playback, PlaysToTheEndAndCanPlayAgain)
{
    if (!haveSoundOutput())
        GTEST_SKIP() << "no sound output";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("short.wav"));
    WriteToneWav(file, 0.6);
    PlaybackEngine player;
    ASSERT_TRUE(player.Open(file));
    QSignalSpy finished(&player, &PlaybackEngine::Finished);
    QSignalSpy positions(&player, &PlaybackEngine::position);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(finished.wait(8000));
    EXPECT_FALSE(player.IsPlaying());
    // The last report when playback ends must be exactly the 600 ms length; Play after Finished
    // must start again and finish once more.
    EXPECT_EQ(positions.last().at(0).toLongLong(), 600);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(finished.wait(8000));
}

} // namespace
