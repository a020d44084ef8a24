/*
 * Sits between the playback engine and whichever window shows the player. PlayIt opens and starts
 * a file. The engine's position, time and finish signals are forwarded to reportOwner(), which is
 * chosen afresh for each report from BrowserOwnsPlayer and the view given to setBrowserView.
 * BeginDrag and EndDrag bracket a slider drag by muting and then restoring the engine's position
 * reports.
 */
#include "PlayerController.h"

#include "engines/PlaybackEngine.h"
#include "support/TextHelpers.h"

PlayerController::PlayerController(PlaybackEngine& engine, PlayerReportView& mainView, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_mainView(mainView)
{
    connect(&m_engine, &PlaybackEngine::position, this, &PlayerController::onPosition);
    connect(&m_engine, &PlaybackEngine::Time, this, &PlayerController::onTime);
    connect(&m_engine, &PlaybackEngine::Finished, this, &PlayerController::onFinished);
}

void PlayerController::setBrowserView(PlayerReportView* view)
{
    m_browserView = view;
}

PlayerReportView* PlayerController::reportOwner() const
{
    // Both conditions are needed: the flag alone could name a browser whose view has already been
    // cleared, and then the main window takes the reports.
    if (BrowserOwnsPlayer && m_browserView)
        return m_browserView;
    return &m_mainView;
}

bool PlayerController::PlayIt(const QString& path)
{
    m_error.clear();
    if (!m_engine.Open(path)) {
        m_error = m_engine.ErrorText();
        return false;
    }
    // The owner's slider gets the file's length and goes back to 0 before Play; if Play then
    // fails, the slider keeps that range.
    m_engine.setVolume(100);
    PlayerReportView* owner = reportOwner();
    owner->setPlayerRange(m_engine.Length());
    owner->setPlayerPosition(0);
    if (!m_engine.Play()) {
        m_error = m_engine.ErrorText();
        return false;
    }
    return true;
}

bool PlayerController::PlayFromMainWindow(const QString& path)
{
    BrowserOwnsPlayer = false;
    return PlayIt(path);
}

void PlayerController::StopPlaying()
{
    m_engine.Stop();
    m_mainView.setPlayerPosition(0);
    m_mainView.setPlayerTime(FormatDuration(0));
}

void PlayerController::BeginDrag()
{
    m_engine.setPositionReports(false);
}

void PlayerController::EndDrag(qint64 position)
{
    // Seek is sent before reports are turned back on, so reporting resumes only after the engine
    // has been sent to the released position.
    m_engine.Seek(position);
    m_engine.setPositionReports(true);
}

void PlayerController::onPosition(qint64 position)
{
    reportOwner()->setPlayerPosition(position);
}

void PlayerController::onTime(int seconds)
{
    reportOwner()->setPlayerTime(FormatDuration(seconds));
}

void PlayerController::onFinished()
{
    PlayerReportView* owner = reportOwner();
    owner->setPlayerPosition(0);
    owner->setPlayerTime(FormatDuration(0));
}
