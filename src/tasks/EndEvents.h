#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSoundEffect;
class QWidget;
class ShutdownService;
class TaskTable;
struct EventsOptions;

// What the end of a run did, for the window's journal and for tests.
struct EndEventsReport
{
    bool soundStarted = false;
    bool folderOpened = false;
    bool noticeStarted = false;
    bool countdownShown = false;
};

// The end events of a conversion run, as the options choose them: play the end sound, open
// the destination folder, start the notice program, and (only when no task failed) count
// down to switching the computer off. A step that cannot be done is skipped silently.
class EndEvents
{
public:
    EndEvents(ShutdownService& shutdown, QWidget* mainWindow);
    ~EndEvents();
    EndEvents(const EndEvents&) = delete;
    EndEvents& operator=(const EndEvents&) = delete;

    EndEventsReport DoEndEvents(const TaskTable& table, bool anyTaskFailed);
    EndEventsReport DoEndEvents(const TaskTable& table, bool anyTaskFailed, const EventsOptions& options);

    // Plays a sound file without waiting; a sound already playing is replaced. False when
    // there is no audio output or no such file.
    bool PlaySound(const QString& path);
    void StopSound();
    bool IsSoundPlaying() const;

    // Starts a command line without a shell; the program is not waited for.
    static bool StartNotice(const QString& commandLine);

    // How a folder is shown; the desktop's file manager unless replaced.
    std::function<void(const QString& folder)> openFolder;

private:
    ShutdownService& m_shutdown;
    QWidget* m_mainWindow;
    std::unique_ptr<QSoundEffect> m_sound;
};
