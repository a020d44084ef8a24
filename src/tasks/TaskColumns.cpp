/*
 * Describes each task column once and turns a column number counted from 1 into the key, header,
 * width and visibility the grid needs. Headers with a translation entry are looked up anew on each
 * call; the others come from the definition as written.
 */
#include "TaskColumns.h"

#include "support/Translation.h"

#include <array>

namespace {

struct ColumnDefinition
{
    const char* key;
    const char* header;  // used when entry is 0
    // A non-zero entry wins over the header text, so translated columns can leave their header
    // empty.
    int entry;           // translation entry of the header, 0 for none
    int width;
};

// Visible columns keep their keys; hidden ones have none and show their name as header.
constexpr std::array<ColumnDefinition, TaskColumn::Count> definitions{{
    {"ACT", "", 0, 32},
    {"File", "", 101, 180},
    {"Time", "Time", 0, 80},
    {"Size", "Size", 0, 80},
    {"ConvertTo", "", 102, 80},
    {"Progress", "", 103, 160},
    {"Info", "", 104, 50},
    {"", "COL_SOURCE", 0, 0},
    {"", "COL_ERASE_SOURCE", 0, 0},
    {"", "COL_DESTINATION_AS_SOURCE", 0, 0},
    {"", "COL_DESTINATION_PATH", 0, 0},
    {"", "COL_FILE_AS_SOURCE", 0, 0},
    {"", "COL_FILE_AS_TRACK", 0, 0},
    {"", "COL_FILE_AS_SELECTED", 0, 0},
    {"", "COL_FILE_AS_SELECTED_PERFIX", 0, 0},
    {"", "COL_FORMAT", 0, 0},
    {"", "COL_TAG_FROM_SOURCE", 0, 0},
    {"", "COL_TAG_TITLE", 0, 0},
    {"", "COL_TAG_ARTIST", 0, 0},
    {"", "COL_TAG_ALBUM", 0, 0},
    {"", "COL_TAG_TRACK", 0, 0},
    {"", "COL_TAG_YEAR", 0, 0},
    {"", "COL_TAG_GEN", 0, 0},
    {"", "COL_TAG_COMMENT", 0, 0},
    {"", "COL_PERCENT", 0, 0},
}};

} // namespace

TaskColumnInfo ColumnInfo(int column)
{
    // Column 0, negative columns and those past Count get a default info: empty key and header,
    // width 0, not visible.
    if (column < 1 || column > TaskColumn::Count)
        return {};
    // Column c reads definitions[c - 1]; column 8, for example, reads index 7, COL_SOURCE. The
    // array order must therefore follow the TaskColumn numbers.
    const ColumnDefinition& s = definitions[static_cast<std::size_t>(column - 1)];
    TaskColumnInfo info;
    info.key = QLatin1String(s.key);
    info.header = s.entry != 0 ? TranslationText(s.entry) : QLatin1String(s.header);
    info.width = s.width;
    // Columns 1 to 7 are shown and every later one is hidden, whatever its width says.
    info.visible = column <= TaskColumn::LastVisible;
    return info;
}
