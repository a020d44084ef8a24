#pragma once

#include "settings/OptionsLoader.h"

#include <QMainWindow>

// The main window. Loading it reads the translation table, notes the start in the journal
// and builds the window; it also receives the view options the options loader applies.
class frmMain : public QMainWindow, public OptionsView
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void applyTitleColours(qint32 background, qint32 text) override;
    void applyGridSwitches(bool gridLines, bool hotTrack) override;
    void applyTitleAndPlayer(bool showTitle, bool showPlayer) override;

private:
    QWidget* m_picTitle = nullptr;
    class QLabel* m_lblTitle = nullptr;
};
