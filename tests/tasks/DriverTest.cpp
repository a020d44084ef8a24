/*
 * Drives whole conversion runs through ConversionDriver against real WAV sources, then checks the
 * rows, the recording window and the files produced. Sources are added with TaskAdder using a
 * separate probe engine. StartRun then hands each marked row that has a target format to the
 * fixture's engine in turn, and progress is written back into the table and the window. Runs are
 * asynchronous, so tests wait on the window's finished state. End events, overwrite answers and
 * stops are injected through the window's hooks, and several tests rerun the same table, resetting
 * the window's ended count in between.
 */
#include "RunFixture.h"
#include "TestAudio.h"

#include "tasks/ConversionDriver.h"
#include "tasks/EndEvents.h"
#include "tasks/FormatParams.h"
#include "tasks/Shutdown.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskRows.h"
#include "tasks/TaskTable.h"

#include "engines/ConversionEngine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QtEndian>
#include <QWidget>

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {

// Upper bound in milliseconds, two minutes, for a single run to finish before a wait gives up.
constexpr int RunTimeoutMs = 120000;

// This power switch always permits and only counts PowerOff requests, so nothing is switched off
// during a test.
class PowerSwitch : public ShutdownService
{
public:
    int requests = 0;
    bool CanPowerOff(QString&) override { return true; }
    bool PowerOff(QString&) override
    {
        ++requests;
        return true;
    }
};

// A file that cannot be opened gives an empty array, which the tests treat as missing output.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DriverTest : public PipelineTest
{
protected:
    // Adds the files as the Add command does, with an engine of their own.
    void add(const QStringList& paths)
    {
        // A separate engine is used for adding, so the driver's own engine is untouched before
        // StartRun.
        ConversionEngine probe;
        TaskAdder adder(table, probe, [this](const QString& text) { messages << text; });
        adder.Start(paths);
        while (adder.AddNext()) {
        }
    }
    QString tone(const QString& name, double seconds = 1.0)
    {
        const QString path = in(name);
        EXPECT_TRUE(WriteToneWav(path, seconds));
        return path;
    }
    // Returns false at once when StartRun refuses. Otherwise it spins the event loop until the
    // window reports the run finished, and returns false if RunTimeoutMs passes first.
    bool runToEnd()
    {
        if (!driver.StartRun())
            return false;
        return QTest::qWaitFor([this] { return window.finished(); }, RunTimeoutMs);
    }
    QString progress(int row) const { return table.Cell(row, TaskColumn::Progress); }

    TaskTable table;
    ConversionEngine engine;
    RecordingWindow window;
    // Declared after table, engine and window because members are constructed in declaration order
    // and the driver binds to all three.
    ConversionDriver driver{table, engine, window};
    QStringList messages;
};

} // namespace

TEST_F(DriverTest, ThreeRowsWhoseSecondFailsEndWithItsErrorAndNoShutdown)
{
    add({tone(QStringLiteral("a.wav")), tone(QStringLiteral("b.wav")), tone(QStringLiteral("c.wav"))});
    ASSERT_EQ(table.RowCount(), 3);
    // The second source has gone bad since it was added.
    ASSERT_TRUE(WriteJunk(in(QStringLiteral("b.wav"))));

    // Shutdown is requested here, so its absence below must come from the failure rather than from
    // the options.
    EventsOptions events;
    events.chkTurnOffComputer = true;
    PowerSwitch power;
    EndEvents end(power, nullptr);
    EndEventsReport report;
    // Preset to true so that a false value afterwards proves DoEndEvents itself reported no
    // countdown.
    report.countdownShown = true;
    // The end hook runs the end events with the run's failure flag.
    window.onEnded = [&](bool failed) { report = end.DoEndEvents(table, failed, events); };

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(window.ended, 1);
    EXPECT_TRUE(window.endedWithFailure);
    EXPECT_TRUE(driver.ErrorFlag());
    // A failure in one row does not stop the run: rows 1 and 3 still reach 100%, and only row 2
    // carries the error with a code in parentheses.
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
    EXPECT_TRUE(progress(2).startsWith(QStringLiteral("Conversion Error (")));
    EXPECT_EQ(progress(3), QStringLiteral("100%"));
    EXPECT_EQ(table.Cell(2, TaskColumn::COL_PERCENT), QStringLiteral("0"));
    EXPECT_EQ(table.Cell(3, TaskColumn::COL_PERCENT), QStringLiteral("1"));

    // Status panel 3 carries the engine's description and the same code as the row.
    const QString code = progress(2).section(QLatin1Char('('), 1).chopped(1);
    // The code is the text after the first '(' with the closing ')' chopped off, so "Conversion
    // Error (7)" gives "7". The panel must end in the same " (7)" and be longer than that suffix,
    // which proves a description precedes it.
    EXPECT_TRUE(window.status.value(3).endsWith(QStringLiteral(" (") + code + QLatin1Char(')')));
    EXPECT_GT(window.status.value(3).size(), code.size() + 3);
    // The window is restored once, and the three rows are selected in row order.
    EXPECT_EQ(window.restores, 1);
    EXPECT_EQ(window.selected, (QList<int>{1, 2, 3}));

    EXPECT_TRUE(QFile::exists(out(QStringLiteral("a.mp3"))));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("b.mp3"))));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("c.mp3"))));

    // The run ends normally: caption back, total bar hidden, and no countdown after a failure.
    EXPECT_EQ(window.captions.last(), QStringLiteral("Tremolux 1.0"));
    EXPECT_FALSE(window.totalVisible);
    // The total bar's maximum is 100 per converted row, so 300 for three rows, and it keeps that
    // value after the bar is hidden.
    EXPECT_EQ(window.totalMaximum, 300);
    EXPECT_FALSE(report.countdownShown);
    EXPECT_EQ(power.requests, 0);
}

TEST_F(DriverTest, ProgressMovesTheRowTheTotalAndTheCaption)
{
    add({tone(QStringLiteral("a.wav"), 3.0), tone(QStringLiteral("b.wav"), 3.0)});
    ASSERT_TRUE(driver.StartRun());
    EXPECT_TRUE(window.totalVisible);
    // Two rows give a total maximum of 200, and the bar is visible as soon as the run starts.
    EXPECT_EQ(window.totalMaximum, 200);
    // Nothing above 0 means nothing to show.
    const QString before = progress(1);
    // Emitting directly on the engine injects progress values. Zero and negative values must
    // change neither the row, the caption nor the total.
    emit engine.Progress(0);
    emit engine.Progress(-5);
    EXPECT_EQ(progress(1), before);
    EXPECT_TRUE(window.captions.isEmpty());
    EXPECT_TRUE(window.totalValues.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([this] { return window.finished(); }, RunTimeoutMs));
    ASSERT_FALSE(window.totalValues.isEmpty());
    // The second task's values continue from 100; the caption carries the whole percentage.
    EXPECT_GT(window.totalValues.last(), 100);
    EXPECT_LE(window.totalValues.last(), 200);
    // At least one caption seen during the run must have the form "(N%) Tremolux 1.0".
    bool sawPrefix = false;
    for (const QString& caption : window.captions) {
        if (caption.startsWith(QLatin1Char('(')) && caption.endsWith(QStringLiteral("%) Tremolux 1.0")))
            sawPrefix = true;
    }
    EXPECT_TRUE(sawPrefix);
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
    EXPECT_EQ(progress(2), QStringLiteral("100%"));
}

TEST_F(DriverTest, StopEndsTheRunKeepingTheCaptionPrefixAndNoOutput)
{
    add({tone(QStringLiteral("long.wav"), 60.0), tone(QStringLiteral("next.wav"))});
    // Stop is called on the first total-progress update, well inside the 60 s first source.
    window.onTotalProgress = [this](int) { driver.Stop(); };
    ASSERT_TRUE(driver.StartRun());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.finished(); }, RunTimeoutMs));
    // A stop is reported through the stopped count, not as an ended run, so the end hook never
    // fires.
    EXPECT_EQ(window.stopped, 1);
    EXPECT_EQ(window.ended, 0);
    EXPECT_FALSE(driver.IsRunning());
    EXPECT_FALSE(window.totalVisible);
    ASSERT_FALSE(window.captions.isEmpty());
    // After a stop the caption keeps its percentage prefix, unlike a normal end, which restores
    // the plain caption.
    EXPECT_TRUE(window.captions.last().startsWith(QLatin1Char('(')));
    EXPECT_TRUE(window.captions.last().endsWith(QStringLiteral("%) Tremolux 1.0")));
    // Neither the first row's partial output nor anything for the second row may remain.
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("long.mp3"))));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("next.mp3"))));
    EXPECT_NE(progress(2), QStringLiteral("100%"));
    // Nothing left beside the outputs either.
    EXPECT_TRUE(QDir(out(QString())).entryList(QDir::Files).isEmpty());
}

TEST_F(DriverTest, WithNoMarkedRowTheEndEventsRunAtOnce)
{
    add({tone(QStringLiteral("a.wav"))});
    // With every row unmarked, nothing is handed to the engine.
    MarkAllTasks(table, false);
    EventsOptions events;
    events.chkOpenDestFolder = true;
    PowerSwitch power;
    EndEvents end(power, nullptr);
    QStringList opened;
    end.openFolder = [&](const QString& f) { opened << f; };
    window.onEnded = [&](bool failed) { end.DoEndEvents(table, failed, events); };

    ASSERT_TRUE(driver.StartRun());
    // Synchronously: nothing was handed to the engine.
    EXPECT_EQ(window.ended, 1);
    EXPECT_FALSE(window.endedWithFailure);
    EXPECT_EQ(opened, QStringList{out(QString())});
    EXPECT_EQ(window.captions, QStringList{QStringLiteral("Tremolux 1.0")});
    EXPECT_FALSE(window.totalVisible);
    EXPECT_FALSE(engine.IsBusy());
}

TEST_F(DriverTest, UnmarkedRowsAndRowsWithoutAFormatArePassedOver)
{
    // WAV content under an unknown extension is added without a target format, so row 1 is passed
    // over. Row 2 is unmarked by hand, leaving only row 3 to convert.
    const QString other = in(QStringLiteral("tone.raw.snd"));
    ASSERT_TRUE(WriteToneWav(other, 1.0));
    add({other, tone(QStringLiteral("skip.wav")), tone(QStringLiteral("take.wav"))});
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, TaskColumn::ConvertTo), QString());
    table.SetCellIcon(2, TaskMark::Unmarked);
    const QString untouched = progress(1);

    // The wizard's way in closes the wizard and runs the same driver.
    QWidget wizard;
    wizard.show();
    // ConvertFromWizard hides the given widget and then starts the same driver run.
    ASSERT_TRUE(driver.ConvertFromWizard(&wizard));
    EXPECT_FALSE(wizard.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.finished(); }, RunTimeoutMs));
    EXPECT_FALSE(window.endedWithFailure);
    // Passed-over rows keep the Progress text they had when they were added.
    EXPECT_EQ(progress(1), untouched);
    EXPECT_EQ(progress(2), untouched);
    EXPECT_EQ(progress(3), QStringLiteral("100%"));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("skip.mp3"))));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("take.mp3"))));
}

TEST_F(DriverTest, AnExistingOutputIsOverwrittenOnlyWhenAllowed)
{
    add({tone(QStringLiteral("a.wav"))});
    // A file already sits at the output path, with known contents so any overwrite is visible.
    const QString target = out(QStringLiteral("a.mp3"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // No: the task is skipped with "Already exist." and the file stays as it was.
    window.overwriteAnswer = false;
    // Answering no skips the task with "Already exist." without counting as a failure, and the
    // question names the target path.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(window.asked, QStringList{target});
    EXPECT_EQ(progress(1), QStringLiteral("Already exist."));
    EXPECT_EQ(contents(target), QByteArray("keep me"));
    EXPECT_FALSE(window.endedWithFailure);

    // Yes: converted over it.
    window.overwriteAnswer = true;
    // The ended count is reset before each rerun so the run is judged on its own end.
    window.ended = 0;
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(window.asked.size(), 2);
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
    EXPECT_NE(contents(target), QByteArray("keep me"));

    // With the option on nobody is asked.
    tOptions.chkOverwriteExistingFiles = true;
    window.ended = 0;
    ASSERT_TRUE(runToEnd());
    // The asked list still holds only the two earlier questions: with the option set, the file is
    // overwritten without asking.
    EXPECT_EQ(window.asked.size(), 2);
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
}

TEST_F(DriverTest, AnMp3ConvertedToMp3BesideItselfGetsTheDoubledName)
{
    add({tone(QStringLiteral("song.wav"))});
    ASSERT_TRUE(runToEnd());
    const QString mp3 = out(QStringLiteral("song.mp3"));
    const QByteArray original = contents(mp3);
    ASSERT_FALSE(original.isEmpty());

    table.Clear();
    // Switching the destination to the source's folder would put the mp3's output beside it under
    // the same name.
    tOptions.Destination.ptnPathSelected = false;
    tOptions.Destination.ptnPathAsSource = true;
    add({mp3});
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.Cell(1, TaskColumn::ConvertTo), QStringLiteral("MP3"));
    window.ended = 0;
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
    // Instead of overwriting its own source, the output gets ".mp3" appended (song.mp3.mp3). The
    // source bytes stay identical and no overwrite question is asked.
    EXPECT_TRUE(QFile::exists(mp3 + QStringLiteral(".mp3")));
    EXPECT_EQ(contents(mp3), original);
    EXPECT_TRUE(window.asked.isEmpty());
}

TEST_F(DriverTest, TheRowsParametersAndTagsReachTheOutput)
{
    add({tone(QStringLiteral("a.wav")), tone(QStringLiteral("b.wav"))});
    // Row 1: WAV, 22050 Hz, mono (index 0), 8 bits.
    table.SetCell(1, TaskColumn::ConvertTo, QStringLiteral("WAV"));
    // WAV fields are sample rate, channel index and bits. Index 0 yields one channel in the header
    // checked below.
    table.SetCell(1, TaskColumn::COL_FORMAT, QStringLiteral("22050\r\n0\r\n8\r\n"));
    // Row 2: MP3 with the row's own tag texts.
    table.SetCell(2, TaskColumn::COL_FORMAT, QStringLiteral("False\r\nFalse\r\n256\r\n2\r\n96\r\n"));
    table.SetCell(2, TaskColumn::COL_TAG_TITLE, QStringLiteral("Title"));
    table.SetCell(2, TaskColumn::COL_TAG_ARTIST, QStringLiteral("Artist"));
    table.SetCell(2, TaskColumn::COL_TAG_ALBUM, QStringLiteral("Album"));
    table.SetCell(2, TaskColumn::COL_TAG_TRACK, QStringLiteral("7"));
    table.SetCell(2, TaskColumn::COL_TAG_YEAR, QStringLiteral("1999"));
    table.SetCell(2, TaskColumn::COL_TAG_COMMENT, QStringLiteral("Comment"));
    ASSERT_TRUE(runToEnd());
    // On failure the assertion message prints status panel 3, which holds the engine's error
    // description.
    ASSERT_FALSE(window.endedWithFailure) << window.status.value(3).toStdString();

    const QByteArray wav = contents(out(QStringLiteral("a.wav")));
    ASSERT_GE(wav.size(), 44);
    // Offsets 22, 24 and 34 are the channel count, sample rate and bits per sample in the
    // canonical 44-byte WAV header.
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);     // channels
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 22050u); // sample rate
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 8);     // bits

    const QByteArray mp3Path = QFile::encodeName(out(QStringLiteral("b.mp3")));
    // TagLib reads the tags back from the written MP3; to8Bit(true) converts them to UTF-8 for
    // comparison.
    TagLib::FileRef file(mp3Path.constData());
    ASSERT_FALSE(file.isNull());
    const TagLib::Tag* tag = file.tag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->title().to8Bit(true), "Title");
    EXPECT_EQ(tag->artist().to8Bit(true), "Artist");
    EXPECT_EQ(tag->album().to8Bit(true), "Album");
    EXPECT_EQ(tag->track(), 7u);
    EXPECT_EQ(tag->year(), 1999u);
    EXPECT_EQ(tag->comment().to8Bit(true), "Comment");
}

TEST_F(DriverTest, ErasingTheSourceFollowsTheOptionAndOnlyAfterSuccess)
{
    tOptions.chkEraseSourceFile = true;
    const QString good = tone(QStringLiteral("good.wav"));
    const QString bad = tone(QStringLiteral("bad.wav"));
    add({good, bad});
    // The second source is corrupted after adding so that its conversion fails.
    ASSERT_TRUE(WriteJunk(bad));
    ASSERT_TRUE(runToEnd());
    // The source is erased only after its conversion succeeds, and the row then reads "Source
    // removed" instead of "100%". The failed row's source is kept.
    EXPECT_EQ(progress(1), QStringLiteral("Source removed"));
    EXPECT_FALSE(QFile::exists(good));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("good.mp3"))));
    EXPECT_TRUE(progress(2).startsWith(QStringLiteral("Conversion Error (")));
    EXPECT_TRUE(QFile::exists(bad));
}

TEST_F(DriverTest, ASecondConvertDuringARunIsRefused)
{
    add({tone(QStringLiteral("a.wav"), 5.0)});
    ASSERT_TRUE(driver.StartRun());
    // A second StartRun while the first is still running returns false, and the current run still
    // ends exactly once.
    EXPECT_FALSE(driver.StartRun());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.finished(); }, RunTimeoutMs));
    EXPECT_EQ(window.ended, 1);
    EXPECT_EQ(progress(1), QStringLiteral("100%"));
}

TEST_F(DriverTest, AShortParameterStringFallsBackToTheEncoderDefaults)
{
    add({tone(QStringLiteral("a.wav")), tone(QStringLiteral("b.wav"))});
    for (int row : {1, 2})
        table.SetCell(row, TaskColumn::ConvertTo, QStringLiteral("WAV"));
    table.SetCell(1, TaskColumn::COL_FORMAT, QStringLiteral("22050\r\n0\r\n8\r\n"));
    table.SetCell(2, TaskColumn::COL_FORMAT, QString()); // nothing: not the settings of row 1
    ASSERT_TRUE(runToEnd());
    ASSERT_FALSE(window.endedWithFailure) << window.status.value(3).toStdString();
    const QByteArray wav = contents(out(QStringLiteral("b.wav")));
    ASSERT_GE(wav.size(), 44);
    // The empty parameter string gives two channels, 44100 Hz and 16 bits, rather than row 1's
    // settings carried over.
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 2);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
}
