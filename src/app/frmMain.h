#pragma once

#include "PlayerController.h"
#include "TaskPropertiesSlots.h"

#include "settings/OptionsLoader.h"
#include "tasks/TaskWindow.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class ConversionDriver;
class ConversionEngine;
class EmptyListPanel;
class EndEvents;
class MainMenus;
class PlaybackEngine;
class PlayerBar;
class QComboBox;
class QLabel;
class QProgressBar;
class QToolBar;
class ShutdownService;
class TaskGrid;
class TaskTable;
class tipPopup;

// The main window: the task list in its grid, the menu bar and toolbars that carry every
// command, the grid toolbar and player in the lower strip, and the status bar with the run's
// total progress. It owns the task table, the conversion and playback engines, the
// conversion driver and the end events, and shows what they report.
class frmMain : public QMainWindow, public OptionsView, public TaskWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // What the options loader applies.
    void applyTitleColours(qint32 background, qint32 text) override;
    void applyGridSwitches(bool gridLines, bool hotTrack) override;
    void applyTitleAndPlayer(bool showTitle, bool showPlayer) override;
    // Re-run the layout after the options for the player or the title changed.
    void DisplayPlayer();
    void DisplayTitle();

    // What the task pipeline shows here.
    void SelectTaskRow(int row) override;
    void ShowEmptyList(bool show) override;
    void SetStatusText(int panel, const QString& text) override;
    void ShowTotalProgress(bool visible, int maximum) override;
    void SetTotalProgress(int value, const QString& text) override;
    void SetCaption(const QString& caption) override;
    void RestoreWindow() override;
    bool AskOverwrite(const QString& path) override;
    void RunEnded(bool anyTaskFailed) override;
    void RunStopped() override;

    // Commands of the menus and toolbars.
    void CmdAdd();
    void CmdEdit();
    void CmdRemove();
    void CmdMoveUp();
    void CmdMoveDown();
    void CmdMarkAll(bool marked);
    void CmdOnTop(bool on);
    void CmdConvert();
    void CmdStop();
    void CmdOpenSourcePath();
    void CmdPlay();
    void CmdPlayerStop();
    // Files from a drop, the open dialog or the file browser become tasks.
    void AddFiles(const QStringList& files);

    // Plays a file through the main window's player (used by the file browser too).
    bool PlayIt(const QString& path);
    PlayerController& player() { return *m_player; }
    PlaybackEngine& playbackEngine() { return *m_playbackEngine; }
    ConversionEngine& conversionEngine() { return *m_conversionEngine; }
    ConversionDriver& driver() { return *m_driver; }
    TaskTable& taskTable() { return *m_table; }
    TaskGrid* grid() const { return m_grid; }
    MainMenus& menus() { return *m_menus; }

    // Opening a task's properties window: the factory makes the window for a row. Until one
    // is set, Edit and double-clicks do nothing and Edit stays disabled.
    void setTaskPropertiesFactory(TaskPropertiesSlots::Factory factory);
    TaskPropertiesSlots& taskPropertiesSlots() { return m_propertiesSlots; }
    // Wires a command whose window lives elsewhere (options, wizard, tools, about...) to its
    // menu and toolbar entries and enables them; they stay disabled until then.
    void setCommandHandler(const QString& key, std::function<void()> handler);

    // The selected row counted from 1, 0 when none.
    int SelectedRow() const;
    bool IsClosing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void connectCommands();
    void relayout();
    void updateEmptyPanel();
    void updateCommandStates();
    void updateItemCount();
    void leaveOnTop();
    void onCellReleased(Qt::MouseButton button, int row, int column, const QPoint& pos);
    void showFormatEditor(int row);
    void hideFormatEditor(bool apply);
    void showTaskTip(int row, const QPoint& viewportPos);
    void openTaskProperties(int row);
    void runCommand(const QString& key);

    std::unique_ptr<TaskTable> m_table;
    std::unique_ptr<ConversionEngine> m_conversionEngine;
    std::unique_ptr<PlaybackEngine> m_playbackEngine;
    std::unique_ptr<ShutdownService> m_shutdown;
    std::unique_ptr<EndEvents> m_endEvents;
    std::unique_ptr<ConversionDriver> m_driver;
    std::unique_ptr<MainMenus> m_menus;
    std::unique_ptr<PlayerController> m_player;

    QToolBar* m_tlbrTop = nullptr;
    QToolBar* m_tlbrGrid = nullptr;
    QWidget* m_picTitle = nullptr;
    QLabel* m_lblTitle = nullptr;
    TaskGrid* m_grid = nullptr;
    QWidget* m_picStatus = nullptr;
    PlayerBar* m_playerBar = nullptr;
    EmptyListPanel* m_picEmptyMsg = nullptr;
    QComboBox* m_cboConvertTo = nullptr;
    tipPopup* m_tipPopup1 = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QProgressBar* m_prgTotal = nullptr;

    TaskPropertiesSlots m_propertiesSlots;
    TaskPropertiesSlots::Factory m_propertiesFactory;
    QHash<QString, std::function<void()>> m_handlers;
    int m_formatEditorRow = 0;
    bool m_showTitle = true;
    bool m_showPlayer = true;
    bool m_closing = false;
};
