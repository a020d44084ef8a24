/*
 * Derives a task's output path from the destination and naming columns of its row. OutputFileFor
 * adds the extension and doubles it when the result would name the source file.
 */
#include "OutputPath.h"

#include "TaskTable.h"

#include "support/PathHelpers.h"

QString GetOutFile(const TaskTable& table, int row)
{
    // A chosen folder is a folder as a whole, with or without its trailing "/".
    QString folder = table.CellIsTrue(row, TaskColumn::COL_DESTINATION_AS_SOURCE)
                         ? GetFolderPath(table.Cell(row, TaskColumn::COL_SOURCE))
                         : table.Cell(row, TaskColumn::COL_DESTINATION_PATH);
    // Appending only when the slash is missing makes "/music" and "/music/" both "/music/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    QString name;
    // Each later true column overwrites name, so with several true columns the last one wins.
    // chopped takes at most the length, so a File cell shorter than four characters gives "".
    if (table.CellIsTrue(row, TaskColumn::COL_FILE_AS_SOURCE))
        name = table.Cell(row, TaskColumn::File).chopped(qMin<qsizetype>(4, table.Cell(row, TaskColumn::File).size()));
    if (table.CellIsTrue(row, TaskColumn::COL_FILE_AS_TRACK))
        name = QString::number(row);
    if (table.CellIsTrue(row, TaskColumn::COL_FILE_AS_SELECTED))
        name = table.Cell(row, TaskColumn::COL_FILE_AS_SELECTED_PERFIX);
    return folder + name;
}

QString OutputFileFor(const TaskTable& table, int row, const QString& extension)
{
    const QString output = GetOutFile(table, row) + extension;
    // The comparison ignores case, so "/a/Song.MP3" matches the output "/a/Song.mp3".
    if (output.compare(table.Cell(row, TaskColumn::COL_SOURCE), Qt::CaseInsensitive) == 0)
        return output + extension;
    return output;
}
