#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class ShutdownService;

// The shutdown countdown: shows the seconds left, ticks once a second, and switches the
// computer off (then closes the main window) when the count has run out or "Shutdown Now"
// is pressed. "Cancel" closes it and nothing else happens.
class frmTurnOff : public QDialog
{
    Q_OBJECT
public:
    frmTurnOff(ShutdownService& shutdown, QWidget* mainWindow, QWidget* parent = nullptr);

    // Starts counting down from `seconds`; the first tick runs at once.
    void StartShutDown(int seconds);
    // Switches off (a refusal is ignored), closes this window and the main window.
    void ShutDown();
    // One step of the countdown: shows the count, then counts down or, at 0, shuts down.
    void Tick();

    int SecondsLeft() const { return m_lNumOfSecToShutDown; }
    bool IsCounting() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ShutdownService& m_shutdown;
    QWidget* m_mainWindow;
    QLabel* m_lblSecToShutDown;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdTurnOffNow;
    QTimer* m_timer1;
    int m_lNumOfSecToShutDown = 0;
    bool m_shuttingDown = false;
};

// Shows the countdown modally, started at `seconds`; returns when it is gone.
void StartShutdownCountdown(int seconds, ShutdownService& shutdown, QWidget* mainWindow);
