#pragma once

#include <QString>

// The 25 numbered columns of the task table. Rows and columns count from 1.
namespace TaskColumn {
inline constexpr int ACT = 1;        // no text; icon 1 marked for conversion, 2 not marked
inline constexpr int File = 2;       // display name of the source
inline constexpr int Time = 3;       // length H:MM:SS
inline constexpr int Size = 4;       // size of the source
inline constexpr int ConvertTo = 5;  // "WAV", "MP3", "WMA", "OGG", "APE" or ""
inline constexpr int Progress = 6;   // progress or status text, drawn as a bar
inline constexpr int Info = 7;       // always "..."
inline constexpr int COL_SOURCE = 8;
inline constexpr int COL_ERASE_SOURCE = 9;          // "1" or "0"
inline constexpr int COL_DESTINATION_AS_SOURCE = 10; // "True" or "Flase"
inline constexpr int COL_DESTINATION_PATH = 11;
inline constexpr int COL_FILE_AS_SOURCE = 12;   // "True"/"False"
inline constexpr int COL_FILE_AS_TRACK = 13;    // "True"/"False"
inline constexpr int COL_FILE_AS_SELECTED = 14; // "True"/"False"
inline constexpr int COL_FILE_AS_SELECTED_PERFIX = 15;
inline constexpr int COL_FORMAT = 16; // the format parameter string
inline constexpr int COL_TAG_FROM_SOURCE = 17; // "True"/"False"
inline constexpr int COL_TAG_TITLE = 18;
inline constexpr int COL_TAG_ARTIST = 19;
inline constexpr int COL_TAG_ALBUM = 20;
inline constexpr int COL_TAG_TRACK = 21;
inline constexpr int COL_TAG_YEAR = 22;
inline constexpr int COL_TAG_GEN = 23;
inline constexpr int COL_TAG_COMMENT = 24;
inline constexpr int COL_PERCENT = 25; // progress fraction 0..1 as text, "0" when idle

inline constexpr int Count = 25;
inline constexpr int LastVisible = Info;
} // namespace TaskColumn

// Icon indexes of column 1.
namespace TaskMark {
inline constexpr int Marked = 1;
inline constexpr int Unmarked = 2;
} // namespace TaskMark

// How the grid creates a column: its key, header text, width in pixels (0 = the view's
// default) and whether it is shown. Headers of translated columns are read from the
// translation table when asked.
struct TaskColumnInfo
{
    QString key;
    QString header;
    int width = 0;
    bool visible = false;
};
TaskColumnInfo ColumnInfo(int column);

// The texts the table uses for Booleans. Column 10 alone writes its false as "Flase"; every
// reader compares with "True" only.
inline constexpr char TrueText[] = "True";
inline constexpr char FalseText[] = "False";
inline constexpr char DestinationNotAsSourceText[] = "Flase";
