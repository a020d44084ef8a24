/*
 * Checks the helpers that turn a task row into paths and texts. OutputFileFor and GetOutFile build
 * an output path from a row's naming columns, DrowProgress writes a progress text and its fraction
 * into a row, and getLegaName, GetTagsFromSource and DurationText derive facts from a source path
 * or a length. writeRow fills a TaskTable row as the tests need it, so each case states its naming
 * choices in one Naming value.
 */
#include "tasks/OutputPath.h"
#include "tasks/ProgressText.h"
#include "tasks/SourceFacts.h"
#include "tasks/TaskTable.h"

#include "settings/Options.h"

#include <gtest/gtest.h>

namespace {

// One row's naming setup: the source path, whether the output goes beside the source or into
// destination, and which of the three file-naming rules apply.
struct Naming
{
    const char* source;
    bool destinationAsSource;
    const char* destination;
    bool fileAsSource, fileAsTrack, fileAsSelected;
    // The name used when fileAsSelected is on; ignored otherwise, as the "no naming rule" case
    // shows.
    const char* selectedName;
};

void writeRow(TaskTable& t, int row, const Naming& n)
{
    using namespace TaskColumn;
    // Setting the mark first appends the row when it is one past the end, so the text cells below
    // land in an existing row.
    t.SetCellIcon(row, TaskMark::Marked);
    // The File column holds only the last path segment, passed through getLegaName.
    t.SetCell(row, File, getLegaName(QString::fromUtf8(n.source).section(QLatin1Char('/'), -1)));
    t.SetCell(row, COL_SOURCE, QString::fromUtf8(n.source));
    // The table reads a cell as true only for the text "True", so DestinationNotAsSourceText
    // counts as false here.
    t.SetCell(row, COL_DESTINATION_AS_SOURCE, QLatin1String(n.destinationAsSource ? TrueText : DestinationNotAsSourceText));
    t.SetCell(row, COL_DESTINATION_PATH, QString::fromUtf8(n.destination));
    t.SetCellBool(row, COL_FILE_AS_SOURCE, n.fileAsSource);
    t.SetCellBool(row, COL_FILE_AS_TRACK, n.fileAsTrack);
    t.SetCellBool(row, COL_FILE_AS_SELECTED, n.fileAsSelected);
    t.SetCell(row, COL_FILE_AS_SELECTED_PERFIX, QString::fromUtf8(n.selectedName));
}

} // namespace

TEST(GetOutFile, FolderAndNameFollowTheRowsNamingColumns)
{
    // row is the task's row number, which the track-number rule uses as the file name.
    struct Case { Naming naming; int row; const char* extension; const char* expected; };
    const Case cases[] = {
        // Source folder, source name; converting an MP3 to MP3 beside itself doubles the extension.
        {{"/a/song.mp3", true, "/out/", true, false, false, ""}, 1, ".mp3", "/a/song.mp3.mp3"},
        {{"/a/SONG.MP3", true, "/out/", true, false, false, ""}, 1, ".mp3", "/a/SONG.mp3.mp3"},
        {{"/a/song.mp3", true, "/out/", true, false, false, ""}, 1, ".ogg", "/a/song.ogg"},
        // The chosen folder, with or without its trailing "/".
        {{"/a/song.wav", false, "/out/", true, false, false, ""}, 1, ".mp3", "/out/song.mp3"},
        {{"/a/song.wav", false, "/out", true, false, false, ""}, 1, ".mp3", "/out/song.mp3"},
        // Track number and chosen name; a later rule wins over an earlier one.
        {{"/a/song.wav", false, "/out/", false, true, false, ""}, 3, ".ogg", "/out/3.ogg"},
        {{"/a/song.wav", false, "/out/", true, true, true, "mix"}, 2, ".wav", "/out/mix.wav"},
        {{"/a/song.wav", false, "/out/", true, true, false, "mix"}, 2, ".wav", "/out/2.wav"},
        // No naming rule: the folder followed directly by the extension.
        {{"/a/song.wav", false, "/out/", false, false, false, "mix"}, 1, ".mp3", "/out/.mp3"},
        // "Flase" and anything but "True" mean the chosen folder.
        {{"/a/x.wav", false, "/dest/", true, false, false, ""}, 1, ".ape", "/dest/x.ape"},
    };
    for (const Case& c : cases) {
        TaskTable table;
        // Rows can be appended only one past the end, so every row up to c.row is written; writing
        // row 3 directly into an empty table would be refused.
        for (int r = 1; r <= c.row; ++r)
            writeRow(table, r, c.naming);
        // For example {"/a/song.wav", false, "/out/", false, true, false} at row 3 with ".ogg"
        // takes the chosen folder and the track number, giving "/out/3.ogg".
        EXPECT_EQ(OutputFileFor(table, c.row, QLatin1String(c.extension)), QString::fromUtf8(c.expected))
            << c.naming.source << " row " << c.row;
    }
}

TEST(GetOutFile, ReturnsThePathWithoutExtension)
{
    TaskTable table;
    writeRow(table, 1, {"/music/in/track.ogg", true, "", true, false, false, ""});
    // The path is built as in OutputFileFor but stops before the extension: "/music/in/track.ogg"
    // beside itself gives "/music/in/track".
    EXPECT_EQ(GetOutFile(table, 1), QStringLiteral("/music/in/track"));
}

TEST(DrowProgress, PercentagesFillTheBarAndTextsResetIt)
{
    TaskTable table;
    table.SetCellIcon(1, TaskMark::Marked);
    // With the last argument true the text is a percentage: "45" shows as "45%" and stores the
    // fraction 0.45 in COL_PERCENT.
    DrowProgress(table, 1, QStringLiteral("45"), true);
    EXPECT_EQ(table.Cell(1, TaskColumn::Progress), QStringLiteral("45%"));
    EXPECT_DOUBLE_EQ(table.Cell(1, TaskColumn::COL_PERCENT).toDouble(), 0.45);
    DrowProgress(table, 1, QStringLiteral("100"), true);
    EXPECT_EQ(table.Cell(1, TaskColumn::Progress), QStringLiteral("100%"));
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_PERCENT), QStringLiteral("1"));
    // A non-percentage text is shown as given and resets the fraction to "0".
    DrowProgress(table, 1, ConversionErrorText(7), false);
    EXPECT_EQ(table.Cell(1, TaskColumn::Progress), QStringLiteral("Conversion Error (7)"));
    EXPECT_EQ(table.Cell(1, TaskColumn::COL_PERCENT), QStringLiteral("0"));
    // Rows that are not there are left alone (no row appears).
    DrowProgress(table, 2, QStringLiteral("50"), true);
    EXPECT_EQ(table.RowCount(), 1);
}

TEST(SourceFacts, LegalNamesLoseTheFirstOfEachForbiddenCharacter)
{
    // Only the first occurrence of each forbidden character is removed, so in "a::b**c.mp3" one
    // ":" and one "*" survive.
    EXPECT_EQ(getLegaName(QStringLiteral("a:b?c<d>e\\f/g*h|i.mp3")), QStringLiteral("abcdefghi.mp3"));
    EXPECT_EQ(getLegaName(QStringLiteral("a::b**c.mp3")), QStringLiteral("a:b*c.mp3"));
    EXPECT_EQ(getLegaName(QStringLiteral("plain.wav")), QStringLiteral("plain.wav"));
}

TEST(SourceFacts, CopyTagsFollowsTheSourcesOwnFormat)
{
    // Copying from source is switched on for MP3 and OGG only; the other formats keep their
    // default.
    Options o;
    o.chkCopyTagsSourceMP3 = true;
    o.chkCopyTagsSourceOGG = true;
    struct Case { const char* path; bool expected; };
    const Case cases[] = {
        {"/m/a.mp3", true}, {"/m/a.MP3", true}, {"/m/a.ogg", true}, {"/m/a.wma", false},
        {"/m/a.ape", false}, {"/m/a.wav", false}, {".mp3", false}, {"a.mp3x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTagsFromSource(QLatin1String(c.path), o), c.expected) << c.path;
}

TEST(SourceFacts, HalfSecondsGoToTheEvenSecond)
{
    // ms is the length in milliseconds and text the h:mm:ss result.
    struct Case { qint64 ms; const char* text; };
    const Case cases[] = {
        {90500, "0:01:30"}, {91500, "0:01:32"}, {90499, "0:01:30"}, {90501, "0:01:31"},
        {0, "0:00:00"}, {499, "0:00:00"}, {500, "0:00:00"}, {1500, "0:00:02"}, {3725000, "1:02:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationText(c.ms), QLatin1String(c.text)) << c.ms;
}
