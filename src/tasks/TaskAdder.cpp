/*
 * Adds files to the task table one per AddNext call, so the caller can show progress or cancel
 * between calls. Start records the list and the current row count. Each AddNext then takes the
 * next path, skips folders and empty files, and asks the engine to open the file. If that
 * succeeds, the next row after the existing ones is filled. Open failures are reported through the
 * cannotAdd callback, and onAdding sees each accepted path before its row is written. FillTaskRow
 * fills every column of the row from the current options.
 */
#include "TaskAdder.h"

#include "FormatParams.h"
#include "ProgressText.h"
#include "SourceFacts.h"
#include "TaskTable.h"

#include "engines/ConversionEngine.h"
#include "settings/DefaultTargetFormat.h"
#include "settings/Options.h"
#include "support/FileSystem.h"
#include "support/PathHelpers.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

#include <QFileInfo>

QString CannotAddText(const QString& path)
{
    return QStringLiteral("Cannot add ") + path;
}

TaskAdder::TaskAdder(TaskTable& table, ConversionEngine& engine, std::function<void(const QString&)> cannotAdd)
    : m_table(table)
    , m_engine(engine)
    , m_cannotAdd(std::move(cannotAdd))
{
}

void TaskAdder::Start(const QStringList& files)
{
    // Start resets the counters; m_firstRow fixes the row after which new rows go.
    m_files = files;
    m_next = 0;
    m_added = 0;
    m_cancel = false;
    m_firstRow = m_table.RowCount();
}

bool TaskAdder::AddNext()
{
    // False ends the loop; true means call again, even when this file was skipped.
    if (m_cancel || m_next >= Total())
        return false;
    const QString path = m_files.at(m_next++);

    const QFileInfo info(path);
    // Folders and files of zero size, which includes missing files, are skipped without a message
    // and without using a row.
    if (IsFolder(path) || info.size() < 1)
        return true;
    // Any non-zero result from OpenSource counts as a failure: it is reported and no row is
    // written.
    if (m_engine.OpenSource(path) != 0) {
        if (m_cannotAdd)
            m_cannotAdd(CannotAddText(path));
        return true;
    }
    if (onAdding)
        onAdding(path);
    // m_added counts only accepted files, so the rows stay contiguous. With 3 existing rows and
    // the first file skipped, the next two accepted files go to rows 4 and 5.
    const int row = m_firstRow + m_added + 1;
    // Duration is read after OpenSource of this same path, so the order of these calls matters.
    FillTaskRow(m_table, row, path, m_engine.Duration(), info.size());
    ++m_added;
    return true;
}

void TaskAdder::FillTaskRow(TaskTable& t, int row, const QString& path, qint64 lengthMs, qint64 bytes)
{
    using namespace TaskColumn;
    const Options& o = tOptions;
    // Writing the first cell of row RowCount() + 1 appends the row.
    t.SetCellIcon(row, TaskMark::Marked);
    t.SetCell(row, File, getLegaName(GetFileName(path)));
    t.SetCell(row, Time, DurationText(lengthMs));
    t.SetCell(row, Size, FormatFileSize(static_cast<double>(bytes)));
    t.SetCell(row, ConvertTo, DefaultTargetFormat(GetFileName(path)));
    t.SetCell(row, Info, QStringLiteral("..."));
    t.SetCell(row, COL_SOURCE, path);
    // Stored as "1" or "0" rather than through SetCellBool.
    t.SetCell(row, COL_ERASE_SOURCE, o.chkEraseSourceFile ? QStringLiteral("1") : QStringLiteral("0"));
    // GetOutFile tests this column with CellIsTrue, so only TrueText makes the source's folder the
    // destination.
    t.SetCell(row, COL_DESTINATION_AS_SOURCE,
              QLatin1String(o.Destination.ptnPathAsSource ? TrueText : DestinationNotAsSourceText));
    t.SetCell(row, COL_DESTINATION_PATH, o.Destination.txtDestPath);
    t.SetCellBool(row, COL_FILE_AS_SOURCE, o.Destination.ptnFileAsSource);
    t.SetCellBool(row, COL_FILE_AS_TRACK, o.Destination.ptnFileAsTrack);
    t.SetCellBool(row, COL_FILE_AS_SELECTED, o.Destination.ptnSelected);
    t.SetCell(row, COL_FILE_AS_SELECTED_PERFIX, o.Destination.txtDestFile);
    // The parameters are derived from the ConvertTo cell, so that cell must be written first.
    t.SetCell(row, COL_FORMAT, FormatParams(t.Cell(row, ConvertTo)));
    t.SetCellBool(row, COL_TAG_FROM_SOURCE, GetTagsFromSource(path));
    t.SetCell(row, COL_TAG_ALBUM, o.Tags.txtTagAlbum);
    t.SetCell(row, COL_TAG_ARTIST, o.Tags.txtTagArtist);
    t.SetCell(row, COL_TAG_COMMENT, o.Tags.txtTagComment);
    t.SetCell(row, COL_TAG_GEN, o.Tags.txtTagGenre);
    t.SetCell(row, COL_TAG_YEAR, o.Tags.txtTagYear);
    t.SetCell(row, COL_TAG_TITLE, o.Tags.txtTagSong);
    t.SetCell(row, COL_TAG_TRACK, o.Tags.txtTagTrack);
    t.SetCell(row, COL_PERCENT, QStringLiteral("0"));
    // Written through DrowProgress as plain text, which also sets column 25 back to "0".
    DrowProgress(t, row, TranslationText(16), false);
}
