#pragma once

#include "PlayerController.h"

#include <QWidget>

class QAction;
class QLabel;
class QSlider;
class QToolBar;

// The player row of the main window's lower strip: Play and Stop (32 x 32), the position
// slider and the elapsed time. It only shows; the window's PlayerController plays.
class PlayerBar : public QWidget, public PlayerReportView
{
    Q_OBJECT
public:
    explicit PlayerBar(QWidget* parent = nullptr);

    void setPlayerRange(qint64 maximum) override;
    void setPlayerPosition(qint64 position) override;
    void setPlayerTime(const QString& text) override;

    QSlider* slider() const { return m_sld; }
    QLabel* positionLabel() const { return m_lblPos; }
    QAction* playAction() const { return m_play; }
    QAction* stopAction() const { return m_stop; }

signals:
    void playClicked();
    void stopClicked();
    void dragStarted();
    // The user let the slider go, or clicked it to jump: seek there.
    void seekRequested(qint64 position);

private:
    QToolBar* m_tlbrPlayButtons;
    QAction* m_play;
    QAction* m_stop;
    QSlider* m_sld;
    QLabel* m_lblPos;
};
