#pragma once

#include <QString>

// What the task pipeline shows on the window that holds the task table. The main window
// implements it with its grid selection, status bar, total progress bar and caption; the
// command line answers only what it needs. Every call has a do-nothing default.
class TaskWindow
{
public:
    virtual ~TaskWindow() = default;

    // Selection and the empty-list panel.
    virtual void SelectTaskRow(int /*row*/) {}
    virtual void ShowEmptyList(bool /*show*/) {}
    // Status bar panels 1..3.
    virtual void SetStatusText(int /*panel*/, const QString& /*text*/) {}

    // The run's total progress bar (range 0..maximum) and the window caption.
    virtual void ShowTotalProgress(bool /*visible*/, int /*maximum*/) {}
    virtual void SetTotalProgress(int /*value*/, const QString& /*text*/) {}
    virtual void SetCaption(const QString& /*caption*/) {}
    // Back to normal size after a failure when minimised or maximised.
    virtual void RestoreWindow() {}

    // An output file exists: true overwrites it, false skips the task.
    virtual bool AskOverwrite(const QString& /*path*/) { return false; }

    // The run reached the end of the table (the end events follow), or it was stopped.
    virtual void RunEnded(bool /*anyTaskFailed*/) {}
    virtual void RunStopped() {}
};

// The question the window asks before overwriting: "The file :<path> already exists,
// overwrite it?" in an information box with Yes and No; true for Yes.
bool AskOverwriteWithMessageBox(const QString& path);
QString OverwriteQuestionText(const QString& path);
