/*
 * Exercises TaskTable, the model behind the task list, and the TaskRows helpers built on it.
 * TaskTable addresses cells 1-based by row and by TaskColumn, with column 1 holding the row's mark
 * icon and the other columns text, while views see it through QAbstractItemModel with 0-based
 * indices. The tests check both sides, including how SetRedraw holds back insertions and change
 * signals until it is turned on again. The TaskRows tests cover swapping rows, counting and
 * setting marks and switching a row's target format, which reads the global tOptions.
 */
#include "tasks/TaskRows.h"
#include "tasks/TaskTable.h"

#include "settings/Options.h"
#include "support/Translation.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Fills every column of a row with text that names the row and the column.
void fillRow(TaskTable& table, int row, const QString& tag, int icon)
{
    table.SetCellIcon(row, icon);
    // Column 1 is the mark, set above; the text columns run from 2 up to and including
    // TaskColumn::Count.
    for (int c = 2; c <= TaskColumn::Count; ++c)
        table.SetCell(row, c, QStringLiteral("%1-%2").arg(tag).arg(c));
}

} // namespace

TEST(TaskTable, WritingOneRowPastTheEndAppendsItAndFurtherOutIsRefused)
{
    TaskTable table;
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    // Writing row 1 of an empty table is one past the end, so it appends the row and tells views
    // with one rowsInserted.
    EXPECT_TRUE(table.SetCell(1, TaskColumn::File, QStringLiteral("a.mp3")));
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // Row 3 would leave a gap, column 26 is past the last column and row 0 is below the 1-based
    // range, so all three writes return false and add nothing.
    EXPECT_FALSE(table.SetCell(3, TaskColumn::File, QStringLiteral("c.mp3")));
    EXPECT_FALSE(table.SetCell(1, 26, QStringLiteral("x")));
    EXPECT_FALSE(table.SetCell(0, 2, QStringLiteral("x")));
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_TRUE(table.SetCellIcon(2, TaskMark::Marked));
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(2, TaskColumn::File), QString());
    // Reading a row that does not exist gives empty text and icon 0 rather than failing.
    EXPECT_EQ(table.Cell(7, TaskColumn::File), QString());
    EXPECT_EQ(table.CellIcon(7), 0);
}

TEST(TaskTable, WithRedrawOffViewsLearnOfNewRowsAllAtOnce)
{
    TaskTable table;
    table.SetCell(1, TaskColumn::File, QStringLiteral("shown"));
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    table.SetRedraw(false);
    for (int row = 2; row <= 4; ++row) {
        table.SetCellIcon(row, TaskMark::Marked);
        table.SetCell(row, TaskColumn::File, QStringLiteral("held %1").arg(row));
    }
    // The table has them; the views do not yet.
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Cell(3, TaskColumn::File), QStringLiteral("held 3"));
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    table.SetRedraw(true);
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries first and last as 0-based rows, so rows 2 to 4 arrive as 1 to 3.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(table.rowCount(), 4);
    // Model row 3 and column File - 1 are table row 4 and column File.
    EXPECT_EQ(table.data(table.index(3, TaskColumn::File - 1)).toString(), QStringLiteral("held 4"));

    // Removing while rows are held back announces them first, so the view stays in step.
    table.SetRedraw(false);
    table.SetCell(5, TaskColumn::File, QStringLiteral("late"));
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    // Removing while row 5 is still held first announces it, the second rowsInserted, and then
    // removes row 1, so the views count 5 then 4 and "late" moves up to row 4.
    EXPECT_TRUE(table.RemoveRow(1));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Cell(4, TaskColumn::File), QStringLiteral("late"));
    table.SetRedraw(true);
}

TEST(TaskTable, BooleansReadTrueOnlyForTheTextTrue)
{
    TaskTable table;
    // SetCellBool stores the texts "True" and "False".
    table.SetCellBool(1, TaskColumn::COL_FILE_AS_SOURCE, true);
    table.SetCellBool(1, TaskColumn::COL_FILE_AS_TRACK, false);
    table.SetCell(1, TaskColumn::COL_DESTINATION_AS_SOURCE, QLatin1String(DestinationNotAsSourceText));
    table.SetCell(1, TaskColumn::COL_FILE_AS_SELECTED, QStringLiteral("true"));
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_FILE_AS_SOURCE), QStringLiteral("True"));
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_FILE_AS_TRACK), QStringLiteral("False"));
    EXPECT_TRUE(table.CellIsTrue(1, TaskColumn::COL_FILE_AS_SOURCE));
    EXPECT_FALSE(table.CellIsTrue(1, TaskColumn::COL_FILE_AS_TRACK));
    EXPECT_FALSE(table.CellIsTrue(1, TaskColumn::COL_DESTINATION_AS_SOURCE));
    // CellIsTrue compares with "True" exactly, so lowercase "true" and DestinationNotAsSourceText
    // both read false.
    EXPECT_FALSE(table.CellIsTrue(1, TaskColumn::COL_FILE_AS_SELECTED));
}

TEST(TaskTable, ViewsReadTextsMarksAndTheProgressFraction)
{
    TaskTable table;
    // Two icons are given so the Marked index has an icon for DecorationRole to return.
    table.setMarkIcons({QIcon(), QIcon()});
    table.SetCellIcon(1, TaskMark::Marked);
    table.SetCell(1, TaskColumn::File, QStringLiteral("song.mp3"));
    table.SetCell(1, TaskColumn::Progress, QStringLiteral("45%"));
    table.SetCell(1, TaskColumn::COL_SOURCE, QStringLiteral("/music/song.mp3"));

    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    table.SetCell(1, TaskColumn::COL_PERCENT, QStringLiteral("0.45"));
    // The bar lives in column 6, so a new fraction must repaint that cell too.
    bool barRepainted = false;
    for (const QList<QVariant>& args : changed) {
        // Model indices are 0-based, so the Progress column is TaskColumn::Progress - 1.
        if (args.at(0).toModelIndex().column() == TaskColumn::Progress - 1)
            barRepainted = true;
    }
    EXPECT_TRUE(barRepainted);

    const QModelIndex act = table.index(0, TaskColumn::ACT - 1);
    const QModelIndex bar = table.index(0, TaskColumn::Progress - 1);
    // The mark column has no display text; views get the mark index through IconIndexRole and the
    // picture through DecorationRole.
    EXPECT_FALSE(table.data(act, Qt::DisplayRole).isValid());
    EXPECT_EQ(table.data(act, TaskTable::IconIndexRole).toInt(), TaskMark::Marked);
    EXPECT_TRUE(table.data(act, Qt::DecorationRole).isValid());
    EXPECT_EQ(table.data(bar, Qt::DisplayRole).toString(), QStringLiteral("45%"));
    // The bar cell gives the text of Progress for display and the number in COL_PERCENT through
    // ProgressFractionRole.
    EXPECT_DOUBLE_EQ(table.data(bar, TaskTable::ProgressFractionRole).toDouble(), 0.45);
    EXPECT_EQ(table.data(bar, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(table.columnCount(), 25);
    EXPECT_EQ(table.rowCount(), 1);
}

TEST(TaskTable, ColumnsCarryTheirHeadersWidthsAndVisibility)
{
    // Clearing the translation first keeps texts loaded by earlier tests out of the headers;
    // LoadTranslation returns 0 on success.
    ResetTranslation();
    ASSERT_EQ(LoadTranslation(QStringLiteral(":/trans/eng.txt")), 0);
    struct Case { int column; const char* key; const char* header; int width; bool visible; };
    // Hidden columns have no key, use the column name as header and have width 0.
    const Case cases[] = {
        {1, "ACT", "", 32, true},
        {2, "File", "Source file:", 180, true},
        {3, "Time", "Time", 80, true},
        {4, "Size", "Size", 80, true},
        {5, "ConvertTo", "Convert to:", 80, true},
        {6, "Progress", "Progress", 160, true},
        {7, "Info", "Info", 50, true},
        {8, "", "COL_SOURCE", 0, false},
        {10, "", "COL_DESTINATION_AS_SOURCE", 0, false},
        {15, "", "COL_FILE_AS_SELECTED_PERFIX", 0, false},
        {25, "", "COL_PERCENT", 0, false},
    };
    TaskTable table;
    for (const Case& c : cases) {
        const TaskColumnInfo info = ColumnInfo(c.column);
        EXPECT_EQ(info.key, QLatin1String(c.key)) << c.column;
        EXPECT_EQ(info.header, QString::fromUtf8(c.header)) << c.column;
        EXPECT_EQ(info.width, c.width) << c.column;
        EXPECT_EQ(info.visible, c.visible) << c.column;
        // The model's header for 0-based section c - 1 must match the header from ColumnInfo.
        EXPECT_EQ(table.headerData(c.column - 1, Qt::Horizontal).toString(), QString::fromUtf8(c.header));
    }
    ResetTranslation();
    // Without a translation a visible column's header is empty.
    EXPECT_EQ(ColumnInfo(2).header, QString());
}

TEST(TaskRows, MovingATaskUpAndDownAgainRestoresBothRows)
{
    TaskTable table;
    fillRow(table, 1, QStringLiteral("a"), TaskMark::Marked);
    fillRow(table, 2, QStringLiteral("b"), TaskMark::Unmarked);
    fillRow(table, 3, QStringLiteral("c"), TaskMark::Marked);
    // A fraction on row 3 checks that COL_PERCENT moves with the row like the other columns.
    table.SetCell(3, TaskColumn::COL_PERCENT, QStringLiteral("0.5"));

    // Moving row 3 up swaps it with row 2: texts, mark and fraction all change places.
    ASSERT_TRUE(SwapTaskRows(table, 3, -1));
    EXPECT_EQ(table.Cell(2, TaskColumn::COL_DESTINATION_PATH), QStringLiteral("c-11"));
    EXPECT_EQ(table.Cell(2, TaskColumn::COL_PERCENT), QStringLiteral("0.5"));
    EXPECT_EQ(table.CellIcon(2), TaskMark::Marked);
    EXPECT_EQ(table.CellIcon(3), TaskMark::Unmarked);
    EXPECT_EQ(table.Cell(3, TaskColumn::File), QStringLiteral("b-2"));

    ASSERT_TRUE(SwapTaskRows(table, 2, +1));
    // The loop stops before COL_PERCENT because row 3's fraction was overwritten with "0.5" above
    // and no longer reads "c-25".
    for (int c = 2; c < TaskColumn::COL_PERCENT; ++c) {
        EXPECT_EQ(table.Cell(2, c), QStringLiteral("b-%1").arg(c));
        EXPECT_EQ(table.Cell(3, c), QStringLiteral("c-%1").arg(c));
    }
    EXPECT_EQ(table.Cell(3, TaskColumn::COL_PERCENT), QStringLiteral("0.5"));
    EXPECT_EQ(table.CellIcon(2), TaskMark::Unmarked);
    EXPECT_EQ(table.CellIcon(3), TaskMark::Marked);

    // Off either end nothing moves.
    EXPECT_FALSE(SwapTaskRows(table, 1, -1));
    EXPECT_FALSE(SwapTaskRows(table, 3, +1));
    EXPECT_EQ(table.Cell(1, TaskColumn::File), QStringLiteral("a-2"));
}

TEST(TaskRows, MarksCountAndChangeTogether)
{
    TaskTable table;
    // An empty table counts no marked rows.
    EXPECT_EQ(NumOfSelectedTracks(table), 0);
    table.SetCellIcon(1, TaskMark::Marked);
    table.SetCellIcon(2, TaskMark::Unmarked);
    table.SetCellIcon(3, TaskMark::Marked);
    EXPECT_EQ(NumOfSelectedTracks(table), 2);
    // MarkAllTasks sets the mark on every row, so the count goes from 0 to all 3.
    MarkAllTasks(table, false);
    EXPECT_EQ(NumOfSelectedTracks(table), 0);
    MarkAllTasks(table, true);
    EXPECT_EQ(NumOfSelectedTracks(table), 3);
    table.RemoveRow(2);
    EXPECT_EQ(table.RowCount(), 2);
    // After removing one of three marked rows, two remain.
    EXPECT_EQ(NumOfSelectedTracks(table), 2);
}

TEST(TaskRows, ChangingTheTargetFormatTakesThatFormatsDefaults)
{
    // The test changes the global options and sets them back at the end; EXPECT failures do not
    // stop the test, so the restore still runs.
    const Options saved = tOptions;
    tOptions.optOggBit = false;
    tOptions.ptnQualityOGG = true;
    tOptions.cboOggBitNom = 128;
    tOptions.sldOggQual = 60;
    TaskTable table;
    table.SetCell(1, TaskColumn::ConvertTo, QStringLiteral("MP3"));
    // The new format's defaults come from tOptions and are stored in COL_FORMAT as texts, each
    // followed by "\r\n", as the expected string shows.
    SetTaskTargetFormat(table, 1, QStringLiteral("OGG"));
    EXPECT_EQ(table.Cell(1, TaskColumn::ConvertTo), QStringLiteral("OGG"));
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_FORMAT),
              QStringLiteral("False\r\nTrue\r\nFalse\r\n128\r\n60\r\n"));
    tOptions = saved;
}
