/*
 * Carries out the end-of-run steps the options select and returns a report of which ones started.
 * The steps do not depend on each other, so one that is skipped never stops the rest. The instance
 * keeps the sound object, so playback goes on after DoEndEvents returns, and a later PlaySound or
 * StopSound releases it. Folders are opened through the replaceable openFolder callback, and the
 * shutdown countdown receives the ShutdownService and the main window given at construction.
 */
#include "EndEvents.h"

#include "TaskTable.h"
#include "frmTurnOff.h"

#include "settings/Options.h"
#include "support/FileSystem.h"

#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>

EndEvents::EndEvents(ShutdownService& shutdown, QWidget* mainWindow)
    : m_shutdown(shutdown)
    , m_mainWindow(mainWindow)
{
    // The default callback captures this, so it must not be called after this object is destroyed.
    openFolder = [this](const QString& folder) { OpenDocument(m_mainWindow, folder); };
}

EndEvents::~EndEvents() = default;

EndEventsReport EndEvents::DoEndEvents(const TaskTable& table, bool anyTaskFailed)
{
    // The short form takes its settings from the events section of the global options.
    return DoEndEvents(table, anyTaskFailed, tOptions.Events);
}

EndEventsReport EndEvents::DoEndEvents(const TaskTable& table, bool anyTaskFailed, const EventsOptions& o)
{
    EndEventsReport report;
    if (o.chkPlaySound)
        report.soundStarted = PlaySound(o.txtPlayAtEnd);
    // Rows are numbered from 1, so Cell(RowCount(), ...) is the last row; an empty table skips
    // this step.
    if (o.chkOpenDestFolder && table.RowCount() > 0) {
        // The last row's chosen folder, whatever the rows' own destination choice was.
        const QString folder = table.Cell(table.RowCount(), TaskColumn::COL_DESTINATION_PATH);
        if (!folder.isEmpty() && openFolder) {
            openFolder(folder);
            report.folderOpened = true;
        }
    }
    if (o.chkNoticeApp)
        report.noticeStarted = StartNotice(o.txtAppNotice);
    if (o.chkTurnOffComputer && !anyTaskFailed) {
        report.countdownShown = true;
        StartShutdownCountdown(30, m_shutdown, m_mainWindow);
    }
    return report;
}

bool EndEvents::PlaySound(const QString& path)
{
    // The old sound is stopped before the checks, so even a call that returns false silences it.
    StopSound();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Without an output device the sound system must not be touched at all.
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    // Kept in m_sound so playback continues after return; resetting or destroying it ends the
    // sound.
    m_sound = std::make_unique<QSoundEffect>();
    m_sound->setSource(QUrl::fromLocalFile(path));
    m_sound->play();
    return true;
}

void EndEvents::StopSound()
{
    if (m_sound) {
        m_sound->stop();
        m_sound.reset();
    }
}

bool EndEvents::IsSoundPlaying() const
{
    return m_sound && m_sound->isPlaying();
}

bool EndEvents::StartNotice(const QString& commandLine)
{
    // splitCommand honours quotes: "\"my app\" -q" gives the program "my app" and the argument -q.
    // An empty or blank line gives no words and returns false.
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return QProcess::startDetached(program, words);
}
