#pragma once

#include <QString>

class TaskTable;

// Operations on whole tasks of the table.

// The number of rows whose column 1 carries icon 1 (marked for conversion).
int NumOfSelectedTracks(const TaskTable& table);

// Exchanges the selected row with the row offset (-1 up, +1 down) away: every column of both
// rows, the mark included. False, and nothing changes, when either row does not exist.
bool SwapTaskRows(TaskTable& table, int selectedRow, int offset);

// Marks (icon 1) or unmarks (icon 2) every row.
void MarkAllTasks(TaskTable& table, bool marked);

// Gives a row a new target format: column 5 takes the name and column 16 the format
// parameter string of that format from the current options.
void SetTaskTargetFormat(TaskTable& table, int row, const QString& format);
