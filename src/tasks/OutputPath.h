#pragma once

#include <QString>

class TaskTable;

// The output path of a task without its extension: the folder (the source's own when
// column 10 is "True", else column 11) followed by the name the naming columns choose:
// column 2 without its four-character extension when column 12 is "True", then the row
// number when column 13 is, then column 15 when column 14 is (a later rule wins). With none
// of them the name is empty and the path ends in the folder.
QString GetOutFile(const TaskTable& table, int row);

// The output file of a task for an extension such as ".mp3". When that would be the source
// itself (compared without case) the extension is doubled: song.mp3 -> song.mp3.mp3.
QString OutputFileFor(const TaskTable& table, int row, const QString& extension);
