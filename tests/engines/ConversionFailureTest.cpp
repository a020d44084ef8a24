// Bad sources, bad settings, unwritable destinations and stopping: a clear Failed or Stopped,
// nothing left behind, and an existing destination kept byte for byte.
#include "AudioFixtures.h"
#include "JobRunner.h"

#include "engines/ConversionEngine.h"
#include "engines/EngineFailure.h"
#include "engines/WavEncoder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Content planted at destinations; each failure case checks it is still there, byte for byte.
const QByteArray keep = "an existing file that a failed job must not touch";

// dir is declared first because source and dest are initialised from it in declaration order. The
// constructor writes a tone source of the given length and plants keep at dest.
struct Folder
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.wav"));
    QString dest = dir.filePath(QStringLiteral("existing.mp3"));
    Folder(double seconds = 2.0)
    {
        WriteToneWav(source, seconds);
        WriteBytes(dest, keep);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Runs one Convert on a fresh engine, MP3 by default. setUp may change any setting after the basic
// ones, and RunJob collects events up to the final one.
JobEvents convert(const QString& source, const QString& dest, int format = OutputFormatCode::Mp3,
                  const std::function<void(ConversionEngine&)>& setUp = {})
{
    ConversionEngine engine;
    engine.SourceFile = source;
    engine.DestinationFile = dest;
    engine.OutputFormat = format;
    if (setUp)
        setUp(engine);
    return RunJob(engine, &ConversionEngine::Convert);
}

// Cuts a freshly encoded file in half.
QString halfOf(Folder& f, const char* name, int format)
{
    // Converts the source fully, then keeps only the first half of the bytes, giving a file that
    // starts well but ends early.
    const QString whole = f.path(name);
    EXPECT_EQ(convert(f.source, whole, format).finals, QStringList{QStringLiteral("Done")});
    QByteArray bytes = FileBytes(whole);
    bytes.truncate(bytes.size() / 2);
    WriteBytes(whole, bytes);
    return whole;
}

TEST(ConversionFailure, BadSourcesFailClearlyAndLeaveTheDestinationAlone)
{
    Folder f;
    WriteBytes(f.path("noise.mp3"), QByteArray(20000, '\x5a') + QByteArray::fromHex("00ff13370042") + QByteArray(3000, '\x01'));
    WriteBytes(f.path("words.txt"), "Dear diary, today I converted no audio at all.\n");
    WriteBytes(f.path("empty.wav"), {});
    // Keeps only the first 44 bytes of a valid WAV.
    WriteBytes(f.path("header-only.wav"), FileBytes(f.source).left(44));
    struct Bad { const char* name; QString path; int code; };
    // A code of 0 accepts either SourceUnreadable or SourceCorrupt; only nonzero codes are checked
    // exactly.
    const Bad cases[] = {
        {"missing", f.path("missing.wav"), EngineError::SourceUnreadable},
        {"random bytes", f.path("noise.mp3"), 0},
        {"text", f.path("words.txt"), 0},
        {"empty", f.path("empty.wav"), 0},
        {"folder", f.dir.path(), EngineError::SourceUnreadable},
        {"header only", f.path("header-only.wav"), 0},
        {"truncated wav", halfOf(f, "cut.wav", OutputFormatCode::Wav), EngineError::SourceCorrupt},
        {"truncated mp3", halfOf(f, "cut.mp3", OutputFormatCode::Mp3), EngineError::SourceCorrupt},
        {"truncated ogg", halfOf(f, "cut.ogg", OutputFormatCode::Ogg), EngineError::SourceCorrupt},
    };
    // Taken after the truncated files exist, so any leftover or partial file from a failed job
    // would change the listing.
    const QStringList before = FolderEntries(f.dir.path());
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        const JobEvents ev = convert(b.path, f.dest);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Failed")});
        EXPECT_TRUE(ev.code == EngineError::SourceUnreadable || ev.code == EngineError::SourceCorrupt) << ev.code;
        if (b.code) {
            EXPECT_EQ(ev.code, b.code) << ev.description.toStdString();
        }
        EXPECT_FALSE(ev.description.isEmpty());
        EXPECT_EQ(FileBytes(f.dest), keep);
        EXPECT_EQ(FolderEntries(f.dir.path()), before);
    }
}

TEST(ConversionFailure, SettingsTheEncoderRefusesFailBeforeWriting)
{
    Folder f;
    const QStringList before = FolderEntries(f.dir.path());
    // Each entry sets one refused value on top of the MP3 default. Every case must fail as
    // UnsupportedSettings before anything is written.
    const std::function<void(ConversionEngine&)> bad[] = {
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wav; e.WavBitsPerSample = 24; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wav; e.WavChannels = 6; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wav; e.WavSampleRate = 0; },
        [](ConversionEngine& e) { e.Mp3Bitrate = 100; },
        [](ConversionEngine& e) { e.Mp3Vbr = true; e.Mp3Quality = 12; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wma; e.WmaFormatIndex = 999; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Wma; e.WmaCodecIndex = -1; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ogg; e.OggMode = 2; e.OggBitrate = 2000; },
        [](ConversionEngine& e) { e.OutputFormat = OutputFormatCode::Ape; e.ApeLevel = 7; },
        [](ConversionEngine& e) { e.OutputFormat = 9; },
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        const JobEvents ev = convert(f.source, f.dest, OutputFormatCode::Mp3, bad[i]);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Failed")});
        EXPECT_EQ(ev.code, EngineError::UnsupportedSettings) << ev.description.toStdString();
        EXPECT_EQ(FileBytes(f.dest), keep);
        EXPECT_EQ(FolderEntries(f.dir.path()), before);
    }
}

TEST(ConversionFailure, DestinationsThatCannotBeWritten)
{
    Folder f;
    QDir(f.dir.path()).mkdir(QStringLiteral("locked"));
    const QString locked = f.path("locked");
    // Owner and group may read and enter the folder but not write to it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    struct Dest { const char* name; QString path; };
    // Each destination fails for a different reason. The last is the source itself, which must not
    // be overwritten either.
    const Dest cases[] = {
        {"missing folder", f.path("no/such/folder/out.mp3")},
        {"folder as file", f.dir.path()},
        {"kernel folder", QStringLiteral("/sys/tremolux-out.mp3")},
        {"empty", QString()},
        {"read-only folder", locked + QStringLiteral("/out.mp3")},
        {"the source itself", f.source},
    };
    const QByteArray source = FileBytes(f.source);
    for (const Dest& d : cases) {
        SCOPED_TRACE(d.name);
        // access() with W_OK tells whether this process can write there despite the mode bits.
        if (QLatin1String(d.name) == QLatin1String("read-only folder") && ::access(QFile::encodeName(locked), W_OK) == 0)
            continue; // run as root: permissions do not stop writing (the kernel folder above covers it)
        const JobEvents ev = convert(f.source, d.path, OutputFormatCode::Wav);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Failed")});
        EXPECT_EQ(ev.code, EngineError::DestinationUnwritable) << ev.description.toStdString();
        // No case may leave a file inside the locked folder.
        EXPECT_TRUE(FolderEntries(locked).isEmpty());
    }
    // Even the case aimed at the source must leave it unchanged.
    EXPECT_EQ(FileBytes(f.source), source);
    // Write permission is given back so QTemporaryDir can remove the folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ConversionFailure, ANameAtTheFileSystemsLimitStillConverts)
{
    Folder f;
    const QString name = QString(120, QChar(0x00E9)) + QStringLiteral(".wav"); // 244 bytes in UTF-8
    const JobEvents ev = convert(f.source, f.dir.filePath(name), OutputFormatCode::Wav);
    ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
    // Only data chunks are compared, so header differences do not matter.
    EXPECT_EQ(WavData(f.dir.filePath(name)), WavData(f.source));
}

TEST(ConversionFailure, ALinkedDestinationStaysALink)
{
    Folder f;
    QDir(f.dir.path()).mkdir(QStringLiteral("real"));
    const QString target = f.path("real/out.wav");
    WriteBytes(target, keep);
    const QString link = f.path("link.wav");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(convert(f.source, link, OutputFormatCode::Wav).finals, QStringList{QStringLiteral("Done")});
    // The output went through the link to its target, the link itself stayed a link, and nothing
    // else was left beside the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(WavData(target), WavData(f.source));
    EXPECT_EQ(FolderEntries(f.path("real")), QStringList{QStringLiteral("out.wav")});
}

TEST(ConversionFailure, AFullDiskIsToldApart)
{
    // Drives the WAV encoder directly, with no engine or job.
    WavEncoder encoder(44100, 16, 2);
    // On Linux /dev/full opens but fails every write with no space left. If even opening fails,
    // that failure must already say DiskFull.
    if (!encoder.open(QStringLiteral("/dev/full"))) {
        EXPECT_EQ(encoder.failure().code, EngineError::DiskFull);
        return;
    }
    // 300000 stereo frames of 16-bit silence, 300000 × 2 × 2 = 1,200,000 bytes, in one interleaved
    // plane.
    std::vector<int16_t> samples(2 * 300000);
    const uint8_t* planes[] = {reinterpret_cast<const uint8_t*>(samples.data())};
    PcmBlock block{planes, 300000, encoder.inputFormat()};
    // Either step may be the one that meets the full device, so both count.
    const bool written = encoder.write(block) && encoder.finish();
    EXPECT_FALSE(written);
    EXPECT_EQ(encoder.failure().code, EngineError::DiskFull) << encoder.failure().text.toStdString();
}

TEST(ConversionStop, StopsMidFileAndLeavesNothing)
{
    // A 120-second source, so the MP3 job is still running when its first progress report arrives.
    Folder f(120.0);
    for (int format : {OutputFormatCode::Mp3, OutputFormatCode::Wav}) {
        SCOPED_TRACE(format);
        const QStringList before = FolderEntries(f.dir.path());
        ConversionEngine engine;
        engine.SourceFile = f.source;
        engine.DestinationFile = f.dest;
        engine.OutputFormat = format;
        // MP3 is stopped at its first progress report; WAV, too quick for that, at once.
        const JobEvents ev = RunJob(engine, &ConversionEngine::Convert, format == OutputFormatCode::Mp3 ? 1 : 0);
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Stopped")});
        // Stopped before completion, so any last progress value is below 100.
        EXPECT_TRUE(ev.progress.empty() || ev.progress.back() < 100);
        EXPECT_EQ(FileBytes(f.dest), keep);
        EXPECT_EQ(FolderEntries(f.dir.path()), before);
        // The engine is idle again once Stopped has arrived.
        EXPECT_FALSE(engine.IsBusy());
    }
}

TEST(ConversionStop, StopWhileIdleDoesNothingAndTheEngineRunsAgain)
{
    Folder f;
    ConversionEngine engine;
    // Stop with nothing running must not affect the runs below.
    engine.Stop();
    engine.SourceFile = f.source;
    engine.DestinationFile = f.path("again.wav");
    engine.OutputFormat = OutputFormatCode::Wav;
    // Two runs in a row show that the engine can start again after Done.
    for (int run = 0; run < 2; ++run) {
        const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
        EXPECT_EQ(ev.finals, QStringList{QStringLiteral("Done")});
    }
    // A second Convert while one runs gets a Failed of its own; the running job goes on.
    QStringList finals;
    QObject::connect(&engine, &ConversionEngine::Done, [&finals] { finals << QStringLiteral("Done"); });
    QObject::connect(&engine, &ConversionEngine::Failed, [&finals](int code, const QString&) { finals << QString::number(code); });
    // Convert returns before the job ends, so the second call finds the engine busy.
    engine.Convert();
    engine.Convert();
    EXPECT_TRUE(engine.IsBusy());
    QElapsedTimer t;
    t.start();
    // Processes events for up to 30 seconds, until both final events are in.
    while (finals.size() < 2 && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The Busy failure of the second call arrives before the running job's Done.
    EXPECT_EQ(finals, (QStringList{QString::number(EngineError::Busy), QStringLiteral("Done")}));
    engine.Close();
    EXPECT_FALSE(engine.IsBusy());
}

} // namespace
