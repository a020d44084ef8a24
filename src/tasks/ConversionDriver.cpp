/*
 * Runs a batch of conversions over the marked rows of the task table, one row at a time, through
 * one shared engine. StartRun sets row 1 and calls ConvertTracks, which prepares and starts the
 * engine for the next marked row and then returns. The engine's Done or Failed event marks that
 * row, moves m_currentRow on and calls ConvertTracks again, while Stopped ends the run. m_running
 * guards both entry points and makes every handler ignore events that arrive outside a run.
 */
#include "ConversionDriver.h"

#include "FormatParams.h"
#include "OutputPath.h"
#include "ProgressText.h"
#include "TaskRows.h"
#include "TaskTable.h"
#include "TaskWindow.h"

#include "engines/ConversionEngine.h"
#include "settings/Options.h"
#include "support/Identity.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

ConversionDriver::ConversionDriver(TaskTable& table, ConversionEngine& engine, TaskWindow& window, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_engine(engine)
    , m_window(window)
{
    connect(&m_engine, &ConversionEngine::Progress, this, &ConversionDriver::onProgress);
    connect(&m_engine, &ConversionEngine::Done, this, &ConversionDriver::onDone);
    connect(&m_engine, &ConversionEngine::Failed, this, &ConversionDriver::onFailed);
    connect(&m_engine, &ConversionEngine::Stopped, this, &ConversionDriver::onStopped);
}

// Returns false and changes nothing while a run is active.
bool ConversionDriver::StartRun()
{
    // A second Convert while a task is converting would retune the busy engine.
    if (m_running)
        return false;
    m_currentRow = 1;
    m_errorFlag = false;
    m_running = true;
    ConvertTracks();
    return true;
}

void ConversionDriver::Stop()
{
    // Asks the engine to stop; the run ends only when its Stopped event reaches onStopped.
    m_engine.Stop();
}

bool ConversionDriver::ConvertFromWizard(QWidget* wizard)
{
    // Checked before closing, so the wizard stays open when a run is already active.
    if (m_running)
        return false;
    if (wizard)
        wizard->close();
    return StartRun();
}

void ConversionDriver::ConvertTracks()
{
    m_running = true;
    // The total bar counts 100 per row, whether or not the row is marked.
    m_window.ShowTotalProgress(true, m_table.RowCount() * 100);
    // Rows count from 1; after an engine event the loop resumes at the row m_currentRow points to.
    for (int row = m_currentRow; row <= m_table.RowCount(); ++row) {
        if (m_table.CellIcon(row) != TaskMark::Marked)
            continue;
        m_currentRow = row;
        // A row with an unknown format returns NotStarted and is skipped without a mark, while a
        // declined overwrite is marked and the loop goes on.
        const int result = ConvertTask(row);
        if (result == Started)
            return; // the engine's final event goes on from here
        if (result == Declined)
            DrowProgress(m_table, row, AlreadyExistText(), false);
    }
    // Reaching here means no marked row is left: the run ends, and RunEnded learns whether any row
    // failed.
    m_currentRow = m_table.RowCount() + 1;
    m_running = false;
    m_window.ShowTotalProgress(false, m_table.RowCount() * 100);
    m_window.SetCaption(QLatin1String(Identity::ApplicationTitle));
    m_window.RunEnded(m_errorFlag);
}

int ConversionDriver::ConvertTask(int row)
{
    m_window.SelectTaskRow(row);
    const QString format = m_table.Cell(row, TaskColumn::ConvertTo);
    if (format == QLatin1String("MP3"))
        return ConvertToMP3(row);
    if (format == QLatin1String("WMA"))
        return ConvertToWMA(row);
    if (format == QLatin1String("OGG"))
        return ConvertToOgg(row);
    if (format == QLatin1String("APE"))
        return ConvertToAPE(row);
    if (format == QLatin1String("WAV"))
        return ConvertToWav(row);
    return NotStarted;
}

// Returns false when the output exists, overwriting is off and the window's question is refused;
// the engine is then left prepared but not started.
bool ConversionDriver::prepare(int row, int formatCode, const QString& extension)
{
    // Each task starts from the encoder's defaults, so a short parameter string never
    // inherits the settings of the task before it.
    static_cast<EncoderProperties&>(m_engine) = EncoderProperties();
    m_engine.CopySourceTags = false;
    m_engine.TagTitle.clear();
    m_engine.TagArtist.clear();
    m_engine.TagAlbum.clear();
    m_engine.TagTrack.clear();
    m_engine.TagYear.clear();
    m_engine.TagGenre.clear();
    m_engine.TagComment.clear();

    m_engine.SourceFile = m_table.Cell(row, TaskColumn::COL_SOURCE);
    m_engine.OutputFormat = formatCode;
    m_engine.DestinationFile = GetOutFile(m_table, row) + extension;

    const QString output = OutputFileFor(m_table, row, extension);
    if (QFileInfo::exists(output) && !tOptions.chkOverwriteExistingFiles) {
        if (!m_window.AskOverwrite(output))
            return false;
    }
    m_engine.DestinationFile = output;
    m_destination = output;
    return true;
}

void ConversionDriver::setCopyTags(int row, bool copy)
{
    m_engine.CopySourceTags = copy;
    // When source tags are not copied, the tags come from the row's tag columns.
    if (!copy)
        SetTags(row);
}

int ConversionDriver::start()
{
    m_engine.Convert();
    // Returning Started makes ConvertTracks return and wait for the engine's final event.
    return Started;
}

int ConversionDriver::ConvertToMP3(int row)
{
    if (!prepare(row, OutputFormatCode::Mp3, QStringLiteral(".mp3")))
        return Declined;
    // The format cell is split into fields whose positions differ by format. Each number call
    // passes the value the reset in prepare left in the engine as its fallback.
    const QStringList f = FormatFields(m_table.Cell(row, TaskColumn::COL_FORMAT));
    setCopyTags(row, FormatFieldIsTrue(f, 0));
    m_engine.Mp3Vbr = FormatFieldIsExactlyTrue(f, 1);
    m_engine.Mp3VbrBitrate = FormatFieldNumber(f, 2, m_engine.Mp3VbrBitrate);
    m_engine.Mp3Quality = FormatFieldNumber(f, 3, m_engine.Mp3Quality);
    m_engine.Mp3Bitrate = FormatFieldNumber(f, 4, m_engine.Mp3Bitrate);
    return start();
}

int ConversionDriver::ConvertToWMA(int row)
{
    if (!prepare(row, OutputFormatCode::Wma, QStringLiteral(".wma")))
        return Declined;
    const QStringList f = FormatFields(m_table.Cell(row, TaskColumn::COL_FORMAT));
    m_engine.WmaFormatIndex = FormatFieldNumber(f, 0, m_engine.WmaFormatIndex);
    m_engine.WmaCodecIndex = FormatFieldNumber(f, 2, m_engine.WmaCodecIndex);
    setCopyTags(row, FormatFieldIsTrue(f, 1));
    return start();
}

int ConversionDriver::ConvertToOgg(int row)
{
    if (!prepare(row, OutputFormatCode::Ogg, QStringLiteral(".ogg")))
        return Declined;
    const QStringList f = FormatFields(m_table.Cell(row, TaskColumn::COL_FORMAT));
    // Field 0 selects between the two engine modes: 2 when exactly true, 1 otherwise.
    m_engine.OggMode = FormatFieldIsExactlyTrue(f, 0) ? 2 : 1;
    setCopyTags(row, FormatFieldIsTrue(f, 2));
    m_engine.OggBitrate = FormatFieldNumber(f, 3, m_engine.OggBitrate);
    m_engine.OggQuality = FormatFieldNumber(f, 4, m_engine.OggQuality);
    return start();
}

int ConversionDriver::ConvertToAPE(int row)
{
    if (!prepare(row, OutputFormatCode::Ape, QStringLiteral(".ape")))
        return Declined;
    const QStringList f = FormatFields(m_table.Cell(row, TaskColumn::COL_FORMAT));
    setCopyTags(row, FormatFieldIsTrue(f, 0));
    m_engine.ApeLevel = FormatFieldNumber(f, 1, m_engine.ApeLevel);
    return start();
}

int ConversionDriver::ConvertToWav(int row)
{
    if (!prepare(row, OutputFormatCode::Wav, QStringLiteral(".wav")))
        return Declined;
    const QStringList f = FormatFields(m_table.Cell(row, TaskColumn::COL_FORMAT));
    m_engine.WavSampleRate = FormatFieldNumber(f, 0, m_engine.WavSampleRate);
    // The channel field counts from 0, so the fallback is shifted down and the result shifted up;
    // field "1" gives 2 channels.
    m_engine.WavChannels = FormatFieldNumber(f, 1, m_engine.WavChannels - 1) + 1;
    m_engine.WavBitsPerSample = FormatFieldNumber(f, 2, m_engine.WavBitsPerSample);
    return start();
}

void ConversionDriver::SetTags(int row)
{
    m_engine.TagAlbum = m_table.Cell(row, TaskColumn::COL_TAG_ALBUM);
    m_engine.TagArtist = m_table.Cell(row, TaskColumn::COL_TAG_ARTIST);
    m_engine.TagComment = m_table.Cell(row, TaskColumn::COL_TAG_COMMENT);
    m_engine.TagGenre = m_table.Cell(row, TaskColumn::COL_TAG_GEN);
    m_engine.TagYear = m_table.Cell(row, TaskColumn::COL_TAG_YEAR);
    m_engine.TagTitle = m_table.Cell(row, TaskColumn::COL_TAG_TITLE);
    m_engine.TagTrack = m_table.Cell(row, TaskColumn::COL_TAG_TRACK);
}

void ConversionDriver::onProgress(int percent)
{
    // Events outside a run, and zero or negative percentages, leave the display alone.
    if (!m_running || percent <= 0)
        return;
    DrowProgress(m_table, m_currentRow, QString::number(percent), true);
    const int maximum = m_table.RowCount() * 100;
    // Example: with 4 rows, row 2 at 50 percent gives a value of 150 out of 400 and a total text
    // of "37%". The product goes through qint64 so large tables cannot overflow int.
    const int value = (m_currentRow - 1) * 100 + percent;
    const int whole = maximum > 0 ? static_cast<int>(static_cast<qint64>(value) * 100 / maximum) : 0;
    const QString text = QString::number(whole) + QLatin1Char('%');
    m_window.SetTotalProgress(value, text);
    m_window.SetCaption(QLatin1Char('(') + text + QStringLiteral(") ") + QLatin1String(Identity::ApplicationTitle));
}

void ConversionDriver::onDone()
{
    if (!m_running)
        return;
    DrowProgress(m_table, m_currentRow, QStringLiteral("100"), true);
    if (tOptions.chkEraseSourceFile) {
        // Only a source whose output is really there goes; a removal that fails leaves "100%".
        const QString source = m_table.Cell(m_currentRow, TaskColumn::COL_SOURCE);
        const QFileInfo output(m_destination);
        // The source is deleted only when the output exists and does not resolve to the same file
        // as the source.
        if (output.exists() && output.canonicalFilePath() != QFileInfo(source).canonicalFilePath()
            && QFile::remove(source))
            DrowProgress(m_table, m_currentRow, SourceRemovedText(), false);
    }
    ++m_currentRow;
    ConvertTracks();
}

void ConversionDriver::onFailed(int code, const QString& description)
{
    if (!m_running)
        return;
    m_window.SetStatusText(3, description + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'));
    m_window.RestoreWindow();
    // Hidden here; the ConvertTracks call below shows it again when it goes on to the next row.
    m_window.ShowTotalProgress(false, m_table.RowCount() * 100);
    // Makes RunEnded report that the run had a failure.
    m_errorFlag = true;
    DrowProgress(m_table, m_currentRow, ConversionErrorText(code), false);
    ++m_currentRow;
    ConvertTracks();
}

void ConversionDriver::onStopped()
{
    if (!m_running)
        return;
    // Clearing m_running makes later engine events ignored. m_currentRow keeps the stopped row
    // until the next StartRun sets it back to 1.
    m_running = false;
    m_window.ShowTotalProgress(false, m_table.RowCount() * 100);
    m_window.RunStopped();
}
