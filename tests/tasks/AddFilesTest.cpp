/*
 * Exercises adding audio files to the task table through TaskAdder and through the two
 * progress-window entry points, AddToDataBurnList and frmStat. Each test writes its sources into
 * the fixture's input folder and adds them with a fresh TaskAdder, whose callback collects failure
 * texts in messages. It then reads the resulting rows back cell by cell. The fixture loads the
 * English translation before every test so reported texts compare literally, and resets it
 * afterwards. Start must precede the AddNext loop, and AddNext returning false marks either the
 * end of the list or a cancel.
 */
#include "RunFixture.h"
#include "TestAudio.h"

#include "tasks/FormatParams.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskTable.h"
#include "tasks/frmStat.h"

#include "engines/ConversionEngine.h"
#include "support/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class AddFilesTest : public PipelineTest
{
protected:
    // The base setup runs first; the translation is then reset and reloaded so every message
    // compares against the English text, whatever an earlier test loaded.
    void SetUp() override
    {
        PipelineTest::SetUp();
        ResetTranslation();
        LoadTranslation(QStringLiteral(":/trans/eng.txt"));
    }
    // The translation is reset before the base teardown, mirroring SetUp in reverse order.
    void TearDown() override
    {
        ResetTranslation();
        PipelineTest::TearDown();
    }
    // AddNext adds one file per call and returns false once the list is exhausted, so the empty
    // loop drains it. Failure texts go to messages. The return value counts only rows actually
    // added, so skipped and unreadable files are excluded.
    int addAll(const QStringList& paths)
    {
        TaskAdder adder(table, engine, [this](const QString& text) { messages << text; });
        adder.Start(paths);
        while (adder.AddNext()) {
        }
        return adder.Added();
    }
    // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only compile in
    // functions returning void.
    QString tone(const QString& name, double seconds = 1.0)
    {
        const QString path = in(name);
        EXPECT_TRUE(WriteToneWav(path, seconds));
        return path;
    }

    TaskTable table;
    ConversionEngine engine;
    QStringList messages;
};

} // namespace

TEST_F(AddFilesTest, AnUnreadableFileIsReportedAndTheNextOneFillsEveryColumn)
{
    tOptions.chkEraseSourceFile = true;
    tOptions.Destination.txtDestFile = QStringLiteral("chosen");
    tOptions.chkCopyTagsSourceMP3 = true;
    tOptions.Tags = {QStringLiteral("Artist"), QStringLiteral("Song"), QStringLiteral("Album"),
                     QStringLiteral("Rock"), QStringLiteral("3"), QStringLiteral("2001"), QStringLiteral("Note")};
    // An undecodable file yields one "Cannot add" message and no row, so the good file that
    // follows lands in row 1.
    const QString junk = in(QStringLiteral("junk.wav"));
    ASSERT_TRUE(WriteJunk(junk));
    // The colon is part of the path on disk; the File column is expected to show the name without
    // it, while COL_SOURCE keeps the full path unchanged.
    const QString good = in(QStringLiteral("go:od.wav"));
    ASSERT_TRUE(WriteToneWav(good, 2.0));

    EXPECT_EQ(addAll({junk, good}), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot add ") + junk});
    ASSERT_EQ(table.RowCount(), 1);

    using namespace TaskColumn;
    // Rows are addressed from 1, so the only row is row 1.
    EXPECT_EQ(table.CellIcon(1), TaskMark::Marked);
    EXPECT_EQ(table.Cell(1, File), QStringLiteral("good.wav"));
    EXPECT_EQ(table.Cell(1, Time), QStringLiteral("0:00:02"));
    EXPECT_EQ(table.Cell(1, Size), QStringLiteral("345 KB"));
    EXPECT_EQ(table.Cell(1, ConvertTo), QStringLiteral("MP3"));
    EXPECT_EQ(table.Cell(1, Progress), QStringLiteral("Waiting"));
    EXPECT_EQ(table.Cell(1, Info), QStringLiteral("..."));
    // The hidden columns record the options as they were when the file was added: erase source,
    // the destination choice, the naming choice and the chosen prefix all come from tOptions set
    // above.
    EXPECT_EQ(table.Cell(1, COL_SOURCE), good);
    EXPECT_EQ(table.Cell(1, COL_ERASE_SOURCE), QStringLiteral("1"));
    EXPECT_EQ(table.Cell(1, COL_DESTINATION_AS_SOURCE), QStringLiteral("Flase"));
    EXPECT_EQ(table.Cell(1, COL_DESTINATION_PATH), out(QString()));
    EXPECT_EQ(table.Cell(1, COL_FILE_AS_SOURCE), QStringLiteral("True"));
    EXPECT_EQ(table.Cell(1, COL_FILE_AS_TRACK), QStringLiteral("False"));
    EXPECT_EQ(table.Cell(1, COL_FILE_AS_SELECTED), QStringLiteral("False"));
    EXPECT_EQ(table.Cell(1, COL_FILE_AS_SELECTED_PERFIX), QStringLiteral("chosen"));
    // COL_FORMAT holds the same CRLF-separated parameter text that FormatParams builds for the
    // row's target format, which is five fields for MP3.
    EXPECT_EQ(table.Cell(1, COL_FORMAT), FormatParams(table.Cell(1, ConvertTo)));
    EXPECT_EQ(FormatFields(table.Cell(1, COL_FORMAT)).size(), 5);
    EXPECT_EQ(table.Cell(1, COL_TAG_FROM_SOURCE), QStringLiteral("False")); // a WAV source
    // tOptions.Tags is ordered artist, title, album, genre, track, year, comment, and each value
    // lands in its own tag column.
    EXPECT_EQ(table.Cell(1, COL_TAG_TITLE), QStringLiteral("Song"));
    EXPECT_EQ(table.Cell(1, COL_TAG_ARTIST), QStringLiteral("Artist"));
    EXPECT_EQ(table.Cell(1, COL_TAG_ALBUM), QStringLiteral("Album"));
    EXPECT_EQ(table.Cell(1, COL_TAG_TRACK), QStringLiteral("3"));
    EXPECT_EQ(table.Cell(1, COL_TAG_YEAR), QStringLiteral("2001"));
    EXPECT_EQ(table.Cell(1, COL_TAG_GEN), QStringLiteral("Rock"));
    EXPECT_EQ(table.Cell(1, COL_TAG_COMMENT), QStringLiteral("Note"));
    EXPECT_EQ(table.Cell(1, COL_PERCENT), QStringLiteral("0"));
}

TEST_F(AddFilesTest, FilesAppendAfterExistingRowsTwiceIfGivenTwice)
{
    const QString a = tone(QStringLiteral("a.wav"));
    // Setting a cell of row 1 in the empty table is enough to create that row, as the row count of
    // 3 below shows.
    table.SetCell(1, TaskColumn::File, QStringLiteral("already here"));
    // Adding never replaces or deduplicates rows, so the same path given twice becomes rows 2 and
    // 3.
    EXPECT_EQ(addAll({a, a}), 2);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, TaskColumn::File), QStringLiteral("already here"));
    EXPECT_EQ(table.Cell(2, TaskColumn::COL_SOURCE), a);
    EXPECT_EQ(table.Cell(3, TaskColumn::COL_SOURCE), a);
}

TEST_F(AddFilesTest, FoldersAndEmptyFilesAreSkippedWithoutAMessage)
{
    const QString empty = in(QStringLiteral("empty.wav"));
    // Opening for writing and letting the temporary close leaves a zero-length file.
    QFile(empty).open(QIODevice::WriteOnly);
    // in(QString()) is the input folder itself and gone.wav is never written. A folder, an empty
    // file and a missing path are all skipped silently, unlike unreadable content, which produces
    // a message.
    EXPECT_EQ(addAll({in(QString()), empty, in(QStringLiteral("gone.wav"))}), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(table.RowCount(), 0);
}

TEST_F(AddFilesTest, AReadableFileOfAnotherTypeGetsNoTargetFormat)
{
    // The file holds WAV content but has an unrecognised extension. It is readable, so a row is
    // added, but ConvertTo and COL_FORMAT stay empty.
    const QString other = in(QStringLiteral("tone.aiff.snd"));
    ASSERT_TRUE(WriteToneWav(other, 1.0));
    EXPECT_EQ(addAll({other}), 1);
    EXPECT_EQ(table.Cell(1, TaskColumn::ConvertTo), QString());
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_FORMAT), QString());
}

// Both tones are exact half seconds: 90.5 s rounds down to 90 (0:01:30) and 91.5 s rounds up to 92
// (0:01:32). That is rounding half to even, not always upwards.
TEST_F(AddFilesTest, LengthsRoundHalfSecondsToTheEvenSecond)
{
    const QString a = in(QStringLiteral("a.wav"));
    const QString b = in(QStringLiteral("b.wav"));
    ASSERT_TRUE(WriteToneWav(a, 90.5, 8000, 1, 8));
    ASSERT_TRUE(WriteToneWav(b, 91.5, 8000, 1, 8));
    EXPECT_EQ(addAll({a, b}), 2);
    EXPECT_EQ(table.Cell(1, TaskColumn::Time), QStringLiteral("0:01:30"));
    EXPECT_EQ(table.Cell(2, TaskColumn::Time), QStringLiteral("0:01:32"));
}

TEST_F(AddFilesTest, CancelStopsBeforeTheNextFileAndKeepsWhatWasAdded)
{
    const QString a = tone(QStringLiteral("a.wav"));
    // A null message callback is accepted when no failures are expected.
    TaskAdder adder(table, engine, nullptr);
    QStringList seen;
    // onAdding fires once per file; cancelling from inside it still lets that file finish its row.
    adder.onAdding = [&](const QString& path) {
        seen << path;
        adder.Cancel(); // pressed while the first file is being added
    };
    adder.Start({a, a, a});
    // The first AddNext completes the file in progress and returns true; the next one sees the
    // cancel and returns false without touching the remaining paths.
    EXPECT_TRUE(adder.AddNext());
    EXPECT_FALSE(adder.AddNext());
    EXPECT_EQ(adder.Added(), 1);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.Cell(1, TaskColumn::Info), QStringLiteral("...")); // finished completely
}

TEST_F(AddFilesTest, TheProgressWindowReportsUnreadableFilesAndUpdatesTheMainWindow)
{
    const QString junk = in(QStringLiteral("junk.mp3"));
    ASSERT_TRUE(WriteJunk(junk));
    const QString a = tone(QStringLiteral("a.wav"));
    RecordingWindow window;
    QWidget owner;
    owner.show();

    QString boxText;
    // AddToDataBurnList blocks while its message box is open. A 10 ms timer, serviced by that
    // box's event loop, finds the visible QMessageBox, keeps its text and accepts it so adding can
    // continue.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxText = box->text();
                box->accept();
            }
        }
    });
    poll.start(10);
    EXPECT_EQ(AddToDataBurnList({junk, a}, table, &owner, &window), 1);
    poll.stop();
    EXPECT_EQ(boxText, QStringLiteral("Cannot add ") + junk);
    // After adding, the window has the first row selected, the item count in status panel 1 and
    // "Ready." in panel 3.
    EXPECT_EQ(window.selected, QList<int>{1});
    EXPECT_FALSE(window.emptyListShown);
    EXPECT_EQ(window.status.value(1), QStringLiteral("1 Items."));
    EXPECT_EQ(window.status.value(3), QStringLiteral("Ready."));

    // Nothing to add into an empty table shows the empty-list panel.
    TaskTable empty;
    RecordingWindow other;
    EXPECT_EQ(AddToDataBurnList({}, empty, &owner, &other), 0);
    EXPECT_TRUE(other.emptyListShown);
}

TEST_F(AddFilesTest, CancelInTheProgressWindowStopsALongListEarly)
{
    const QString a = tone(QStringLiteral("a.wav"));
    QStringList many;
    // 3000 copies make the list long enough that the cancel lands well before the end.
    for (int i = 0; i < 3000; ++i)
        many << a;
    frmStat stat;
    RecordingWindow window;
    // Cancel as soon as the window has shown its first file.
    QTimer press;
    // A zero-interval timer fires on every pass of the event loop that runs during adding. It
    // stops itself before clicking, so the cancel button, found by its object name, is pressed
    // exactly once.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (table.RowCount() > 0) {
            press.stop();
            stat.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        }
    });
    press.start(0);
    // The call returns once the cancel takes effect. The rows kept equal the count returned, and
    // the window is hidden afterwards.
    const int added = stat.AddToDataBurnList(many, table, &window);
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 3000);
    EXPECT_EQ(table.RowCount(), added);
    EXPECT_TRUE(stat.CancelRequested());
    EXPECT_FALSE(stat.isVisible());
}
