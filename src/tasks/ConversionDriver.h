#pragma once

#include <QObject>
#include <QString>

class ConversionEngine;
class TaskTable;
class TaskWindow;
class QWidget;

// Converts the marked rows of the task table one after another through one conversion
// engine. Starting a task hands it to the engine and returns; the engine's Done and Failed
// events start the next marked row, Stopped ends the run. Each row shows its progress in
// columns 6 and 25; the window shows the run's total progress, its caption with the
// percentage, failures in status panel 3, and gets RunEnded when no marked row is left.
class ConversionDriver : public QObject
{
    Q_OBJECT
public:
    // What ConvertTask did with a row.
    enum TaskStart {
        Started = 0,    // the engine is converting it
        Declined = 1,   // the output exists and was not to be overwritten
        NotStarted = 2, // no known target format: the row is passed over
    };

    ConversionDriver(TaskTable& table, ConversionEngine& engine, TaskWindow& window, QObject* parent = nullptr);

    // The Convert command: current row 1, error flag cleared, ConvertTracks. False (and
    // nothing happens) while a run is already going.
    bool StartRun();
    // The Stop command.
    void Stop();
    // The wizard's way in: closes the wizard window, then starts a run.
    bool ConvertFromWizard(QWidget* wizard);

    // Starts the next marked row from the current row on, or ends the run.
    void ConvertTracks();
    // Selects the row and starts it by its target format (column 5, exact upper case).
    int ConvertTask(int row);
    int ConvertToMP3(int row);
    int ConvertToWMA(int row);
    int ConvertToOgg(int row);
    int ConvertToAPE(int row);
    int ConvertToWav(int row);
    // Passes the row's tag columns to the engine.
    void SetTags(int row);

    int CurrentRow() const { return m_currentRow; }
    bool ErrorFlag() const { return m_errorFlag; }
    bool IsRunning() const { return m_running; }

private:
    void onProgress(int percent);
    void onDone();
    void onFailed(int code, const QString& description);
    void onStopped();

    // The steps every format shares: source, format code, output name, overwrite question.
    // False when the user declined to overwrite.
    bool prepare(int row, int formatCode, const QString& extension);
    void setCopyTags(int row, bool copy);
    int start();

    TaskTable& m_table;
    ConversionEngine& m_engine;
    TaskWindow& m_window;
    int m_currentRow = 1;
    bool m_errorFlag = false;
    bool m_running = false;
    QString m_destination; // output of the task that is converting
};
