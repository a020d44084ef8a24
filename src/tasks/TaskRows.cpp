/*
 * Operations on whole tasks, each built only on the table's public cell, icon and swap calls.
 */
#include "TaskRows.h"

#include "FormatParams.h"
#include "TaskTable.h"

int NumOfSelectedTracks(const TaskTable& table)
{
    int count = 0;
    for (int row = 1; row <= table.RowCount(); ++row) {
        // Only icon 1 counts; a fresh row with icon 0 counts as unmarked.
        if (table.CellIcon(row) == TaskMark::Marked)
            ++count;
    }
    return count;
}

bool SwapTaskRows(TaskTable& table, int selectedRow, int offset)
{
    // Row 1 with offset -1 asks for row 0, which SwapRows refuses.
    return table.SwapRows(selectedRow, selectedRow + offset);
}

void MarkAllTasks(TaskTable& table, bool marked)
{
    for (int row = 1; row <= table.RowCount(); ++row)
        table.SetCellIcon(row, marked ? TaskMark::Marked : TaskMark::Unmarked);
}

void SetTaskTargetFormat(TaskTable& table, int row, const QString& format)
{
    // Rows outside 1..RowCount() are ignored, so unlike SetCell this never appends a row.
    if (row < 1 || row > table.RowCount())
        return;
    table.SetCell(row, TaskColumn::ConvertTo, format);
    table.SetCell(row, TaskColumn::COL_FORMAT, FormatParams(format));
}
