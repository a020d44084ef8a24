#pragma once

#include <QObject>
#include <QString>

class PlaybackEngine;

// Which window receives the player's position reports: true while they belong to the file
// browser, false while they belong to the main window. The window that last started
// playback owns them.
inline bool BrowserOwnsPlayer = false;

// Where a window shows the player's reports: its position slider and its position label.
class PlayerReportView
{
public:
    virtual ~PlayerReportView() = default;
    virtual void setPlayerRange(qint64 maximum) = 0;
    virtual void setPlayerPosition(qint64 position) = 0;
    virtual void setPlayerTime(const QString& text) = 0;
};

// The player of the main window: plays one file through the playback engine and routes
// the engine's position and time reports to the window that owns them.
class PlayerController : public QObject
{
    Q_OBJECT
public:
    PlayerController(PlaybackEngine& engine, PlayerReportView& mainView, QObject* parent = nullptr);

    // The file browser's slider and label, while it is open (nullptr when it closes).
    void setBrowserView(PlayerReportView* view);

    // Opens the file, sets the volume to 100, gives the owning window's slider the file's
    // length as its range, and plays. False, with the reason in ErrorText(), when the file
    // cannot be played.
    bool PlayIt(const QString& path);
    // The main window's Play: it takes the reports back, then plays.
    bool PlayFromMainWindow(const QString& path);
    // Stops, puts the main window's slider to 0 and its label to "0:00:00".
    void StopPlaying();

    // The user starts dragging a slider: no reports meanwhile. Lets it go: seek there.
    void BeginDrag();
    void EndDrag(qint64 position);

    QString ErrorText() const { return m_error; }
    PlayerReportView* reportOwner() const;

private:
    void onPosition(qint64 position);
    void onTime(int seconds);
    void onFinished();

    PlaybackEngine& m_engine;
    PlayerReportView& m_mainView;
    PlayerReportView* m_browserView = nullptr;
    QString m_error;
};
