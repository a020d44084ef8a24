/*
 * Builds and runs the main window. It holds a task grid over TaskTable with an in-cell format
 * combo, a title band, a lower strip with the grid toolbar and the player, and a three-panel
 * status bar, with actions supplied by MainMenus. Commands from menus, toolbars and grid signals
 * reach the Cmd methods. These change the table and then call updateCommandStates, so enabled
 * actions follow the row count, the selection and whether the ConversionDriver is running.
 * Commands without a window stay disabled until setCommandHandler registers one. Closing stops
 * playback, the run and every properties window.
 */
#include "frmMain.h"

#include "EmptyListPanel.h"
#include "MainMenus.h"
#include "PlayerBar.h"
#include "StartupStatus.h"
#include "TaskGrid.h"
#include "TaskGridDelegate.h"

#include "engines/ConversionEngine.h"
#include "engines/PlaybackEngine.h"
#include "settings/Options.h"
#include "support/Dialogs.h"
#include "support/FileSystem.h"
#include "support/Identity.h"
#include "support/Journal.h"
#include "support/PathHelpers.h"
#include "support/Translation.h"
#include "support/WindowEffects.h"
#include "support/tipPopup.h"
#include "tags/g_frmMP3TagsEditor.h"
#include "tasks/ConversionDriver.h"
#include "tasks/EndEvents.h"
#include "tasks/Shutdown.h"
#include "tasks/TaskColumns.h"
#include "tasks/TaskRows.h"
#include "tasks/TaskTable.h"
#include "tasks/frmStat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Heights in pixels: the title band, the smallest player strip when the player shows, and the
// window height below which the empty-list notice stays hidden.
constexpr int TitleBandHeight = 25;
constexpr int PlayerStripHeight = 72;
constexpr int EmptyPanelMinimumWindowHeight = 400;
// The in-cell editor's choices; a cell text not in this list leaves the combo without a current
// item.
const char* const TargetFormats[] = {"WAV", "MP3", "WMA", "OGG", "APE"};

// E.g. 3 gives "3 Items.".
QString ItemsText(int rows)
{
    return QString::number(rows) + QStringLiteral(" Items.");
}

// Commands whose windows are not part of the program yet: present, disabled until wired.
const char* const LaterCommands[] = {
    "Wizard", "Options", "General", "Events", "Destination", "Formats", "View", "ID3Tags",
    "mnuToolsRipper", "mnuToolsConverter", "GridConverter", "RCConvertThisOnly", "mnuToolsMP3",
    "mnuToolsNotes", "mnuToolsPrinter", "About",
};

// A busy pointer for as long as the object lives.
class BusyPointer
{
public:
    // Override cursors stack in Qt, so each one set here must be matched by exactly one restore;
    // the destructor does that on every way out of the scope.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // 1. Icon, caption, title.
    SetFormIcon(this, QStringLiteral("AAA"), true);
    setWindowTitle(QLatin1String(Identity::ApplicationTitle));

    // 2. The player's engine.
    m_playbackEngine = std::make_unique<PlaybackEngine>();

    // 3. The translation table; the copy shipped inside the program stands in when the
    // program home has none.
    if (LoadTranslation(TranslationFilePath()) != 0 && TranslationText(31).isEmpty())
        LoadTranslation(QStringLiteral(":/trans/eng.txt"));
    // The whole window is mirrored when the loaded translation reads right to left.
    if (RightToLeft())
        setLayoutDirection(Qt::RightToLeft);

    // 4. The journal notes the start.
    WriteSysJournal(QStringLiteral("Start Project"));

    // The table, the engines and the shutdown service must exist before EndEvents and the driver,
    // which take references to them, and before buildWindow hands the table to the grid.
    m_table = std::make_unique<TaskTable>();
    m_table->setMarkIcons({ProgramIcon(QStringLiteral("check_on")), ProgramIcon(QStringLiteral("check_off"))});
    m_conversionEngine = std::make_unique<ConversionEngine>();
    m_shutdown = CreateShutdownService();
    m_endEvents = std::make_unique<EndEvents>(*m_shutdown, this);
    m_driver = std::make_unique<ConversionDriver>(*m_table, *m_conversionEngine, *this);

    // 5.-8. Grid, status bar, toolbars and menus.
    buildWindow();
    // connectCommands needs the actions, grid, player bar and tip popup that buildWindow creates,
    // so it must come after it.
    connectCommands();

    // Registering the tag editor also enables its LaterCommands entry; the editor starts on the
    // selected row's source only when that is an existing .mp3 file.
    setCommandHandler(QStringLiteral("mnuToolsMP3"), [this] {
        g_frmMP3TagsEditor editor(this);
        const int row = SelectedRow();
        const QString source = m_table->Cell(row, TaskColumn::COL_SOURCE);
        if (source.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive) && QFileInfo(source).isFile())
            editor.ChooseFile(source);
        editor.exec();
    });

    // 9. The status panels.
    updateItemCount();
    SetStatusText(3, QStringLiteral("Ready."));
    // Runs after the handler above is registered, so the enabled actions include it from the
    // start.
    updateCommandStates();

    resize(720, 460);
    // Centres the window on the primary screen's available area; with no screen, the window keeps
    // its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Applies the current title and player switches to the lower strip's height.
    relayout();
}

frmMain::~frmMain()
{
    // With m_closing set, AddFiles and RunEnded do nothing during teardown.
    m_closing = true;
    if (m_tipPopup1)
        m_tipPopup1->Hide();
    // The slot table only watches its windows, so they are closed here, and each one deletes
    // itself on close.
    m_propertiesSlots.CloseAll();
}

void frmMain::buildWindow()
{
    // Menus come first, because both toolbars and the menu bar are built from their actions
    // further down.
    m_menus = std::make_unique<MainMenus>(this);

    // The in-cell target format editor; its height fixes the grid's row height.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("picCentral"));

    SetStartupStatus(QStringLiteral("Configure grid..."));
    m_grid = new TaskGrid(central);
    m_grid->setTaskTable(m_table.get());
    // The combo is a child of the viewport, so the viewport-coordinate cell rectangle from
    // CellBoundary can be used as its geometry directly.
    m_cboConvertTo = new QComboBox(m_grid->viewport());
    m_cboConvertTo->setObjectName(QStringLiteral("cboConvertTo"));
    for (const char* format : TargetFormats)
        m_cboConvertTo->addItem(QLatin1String(format));
    m_cboConvertTo->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the combo's height plus 4 pixels, so the editor fits inside a cell.
    m_grid->verticalHeader()->setDefaultSectionSize(m_cboConvertTo->sizeHint().height() + 4);
    // The filter catches viewport resizes, so the empty-list notice stays centred.
    m_grid->viewport()->installEventFilter(this);

    // As a child of the grid, the notice floats over the viewport instead of taking a place in the
    // layout.
    m_picEmptyMsg = new EmptyListPanel(m_grid);
    m_picEmptyMsg->hide();

    // Title band.
    m_picTitle = new QWidget(central);
    m_picTitle->setObjectName(QStringLiteral("picTitle"));
    m_picTitle->setAutoFillBackground(true);
    m_picTitle->setFixedHeight(TitleBandHeight);
    m_lblTitle = new QLabel(QLatin1String(Identity::ApplicationTitle), m_picTitle);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    // Bold, at 1.2 times the default point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_lblTitle->setFont(bold);
    auto* bandLayout = new QHBoxLayout(m_picTitle);
    bandLayout->setContentsMargins(8, 0, 8, 0);
    bandLayout->addWidget(m_lblTitle);

    // Lower strip: the grid toolbar above the player.
    SetStartupStatus(QStringLiteral("Creating toolbars..."));
    m_picStatus = new QWidget(central);
    m_picStatus->setObjectName(QStringLiteral("PicStatus"));
    m_tlbrGrid = m_menus->buildGridToolbar(m_picStatus);
    m_playerBar = new PlayerBar(m_picStatus);
    auto* stripLayout = new QVBoxLayout(m_picStatus);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    stripLayout->addWidget(m_tlbrGrid);
    stripLayout->addWidget(m_playerBar);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(3, 3, 3, 0);
    layout->setSpacing(3);
    layout->addWidget(m_picTitle);
    // Stretch 1: the grid takes all the height the title band and the lower strip leave.
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_picStatus);
    setCentralWidget(central);

    // Status bar: two panels of at least 150 pixels, the third takes the rest; the run's
    // total progress sits in the second.
    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("cStatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[i]->setTextFormat(Qt::PlainText);
    }
    m_panels[0]->setMinimumWidth(150);
    m_panels[1]->setMinimumWidth(150);
    // The total progress bar fills the second panel through the panel's own layout and stays
    // hidden until ShowTotalProgress shows it.
    m_prgTotal = new QProgressBar(m_panels[1]);
    m_prgTotal->setObjectName(QStringLiteral("prgTotal"));
    m_prgTotal->setTextVisible(true);
    m_prgTotal->setAlignment(Qt::AlignCenter);
    m_prgTotal->hide();
    auto* progressLayout = new QHBoxLayout(m_panels[1]);
    progressLayout->setContentsMargins(0, 2, 0, 2);
    progressLayout->addWidget(m_prgTotal);
    bar->addWidget(m_panels[0]);
    bar->addWidget(m_panels[1]);
    // Stretch 1 gives the third panel the rest of the bar.
    bar->addWidget(m_panels[2], 1);

    // Menu bar and main toolbar.
    m_menus->fillMenuBar(menuBar());
    m_tlbrTop = m_menus->buildTopToolbar(this);
    addToolBar(Qt::TopToolBarArea, m_tlbrTop);
    // Right clicks on the frame open no toolbar menu; the grid's context menu is opened from
    // onCellReleased instead.
    setContextMenuPolicy(Qt::NoContextMenu);

    m_tipPopup1 = new tipPopup(this);
    m_tipPopup1->setObjectName(QStringLiteral("tipPopup1"));
}

void frmMain::connectCommands()
{
    // Connects a handler to the action with this key; keys that MainMenus has no action for are
    // skipped without notice.
    auto on = [this](const char* key, auto&& slot) {
        if (QAction* a = m_menus->action(QLatin1String(key)))
            connect(a, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
    };
    // Any main toolbar button first closes the in-cell editor.
    for (QAction* a : m_tlbrTop->actions())
        connect(a, &QAction::triggered, this, [this] { hideFormatEditor(false); });

    // Menu and right-click entries for the same command have separate keys (Edit and RCEdit,
    // Remove and RCRemove), so each key is connected to the same Cmd method.
    on("AddAudio", [this] { CmdAdd(); });
    on("Edit", [this] { CmdEdit(); });
    on("RCEdit", [this] { CmdEdit(); });
    on("Remove", [this] { CmdRemove(); });
    on("RCRemove", [this] { CmdRemove(); });
    on("Exit", [this] { close(); });
    on("MarkAll", [this] { CmdMarkAll(true); });
    on("RCMarkAll", [this] { CmdMarkAll(true); });
    on("UnMarkAll", [this] { CmdMarkAll(false); });
    on("RCUnMarkAll", [this] { CmdMarkAll(false); });
    on("MoveUp", [this] { CmdMoveUp(); });
    on("MoveDown", [this] { CmdMoveDown(); });
    // OnTop is checkable, so its handler receives the new checked state.
    on("OnTop", [this](bool checked) { CmdOnTop(checked); });
    on("Convert", [this] { CmdConvert(); });
    on("Stop", [this] { CmdStop(); });
    on("RCCOpenSourcePath", [this] { CmdOpenSourcePath(); });
    on("HelpTopic", [] { QDesktopServices::openUrl(QUrl(QLatin1String(Identity::HelpPageUrl))); });
    on("Support", [] { QDesktopServices::openUrl(QUrl(QLatin1String(Identity::SupportPageUrl))); });
    // Each of these goes through runCommand, which does nothing until a handler is registered for
    // its key.
    for (const char* key : LaterCommands)
        on(key, [this, key] { runCommand(QLatin1String(key)); });
    // The Tools button leaves on-top mode before its menu shows.
    connect(m_menus->toolsMenu(), &QMenu::aboutToShow, this, [this] {
        // Only an opening through the pressed Tools toolbar button leaves on-top mode; other
        // openings of this menu leave it as it is.
        if (!m_menus->toolsButton()->isDown())
            return;
        hideFormatEditor(false);
        leaveOnTop();
    });

    connect(m_grid, &TaskGrid::cellReleased, this, &frmMain::onCellReleased);
    connect(m_grid, &TaskGrid::cellDoubleClicked, this, [this](int, int) {
        // Double clicks on an empty grid are ignored; openTaskProperties also checks the row
        // range.
        if (m_table->RowCount() > 0)
            openTaskProperties(SelectedRow());
    });
    connect(m_grid, &TaskGrid::filesDropped, this, &frmMain::AddFiles);
    // Each selected row's mark flips on its own, so a mixed selection stays mixed, with every mark
    // swapped.
    connect(m_grid, &TaskGrid::toggleMarksRequested, this, [this] {
        for (const int row : m_grid->SelectedRows())
            m_table->SetCellIcon(row, m_table->CellIcon(row) == TaskMark::Unmarked ? TaskMark::Marked : TaskMark::Unmarked);
    });
    // Files dropped on the empty-list notice are added the same way as drops on the grid.
    connect(m_picEmptyMsg, &EmptyListPanel::filesDropped, this, &frmMain::AddFiles);
    // Scrolling or resizing columns moves the cell out from under the combo, so the editor closes
    // and keeps its choice.
    connect(m_grid, &TaskGrid::viewChanged, this, [this] { hideFormatEditor(true); });
    connect(m_cboConvertTo, &QComboBox::activated, this, [this](int) { hideFormatEditor(true); });
    connect(m_tipPopup1, &tipPopup::Click, this, [this] { openTaskProperties(SelectedRow()); });

    // Every change in the number of rows re-decides the empty notice and the enabled actions.
    connect(m_table.get(), &QAbstractItemModel::rowsInserted, this, [this] { updateEmptyPanel(); updateCommandStates(); });
    connect(m_table.get(), &QAbstractItemModel::rowsRemoved, this, [this] { updateEmptyPanel(); updateCommandStates(); });
    connect(m_table.get(), &QAbstractItemModel::modelReset, this, [this] { updateEmptyPanel(); updateCommandStates(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCommandStates(); });

    // The player is created here because it needs the player bar from buildWindow; by default it
    // reports to that bar.
    m_player = std::make_unique<PlayerController>(*m_playbackEngine, *m_playerBar);
    connect(m_playerBar, &PlayerBar::playClicked, this, &frmMain::CmdPlay);
    connect(m_playerBar, &PlayerBar::stopClicked, this, &frmMain::CmdPlayerStop);
    connect(m_playerBar, &PlayerBar::dragStarted, this, [this] { m_player->BeginDrag(); });
    // seekRequested arrives after a drag and also after a groove click with no drag; EndDrag seeks
    // and turns reports back on in both cases.
    connect(m_playerBar, &PlayerBar::seekRequested, this, [this](qint64 position) { m_player->EndDrag(position); });

    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The tip popup is hidden whenever the application stops being the active one.
        if (state != Qt::ApplicationActive && m_tipPopup1)
            m_tipPopup1->Hide();
    });
}

// ---- options applied by the loader ----

void frmMain::applyTitleColours(qint32 background, qint32 text)
{
    QPalette pal = m_picTitle->palette();
    const QColor back = ColourFromValue(background);
    const QColor fore = ColourFromValue(text);
    // Colours that come out invalid leave the palette's current entries, while the bar colour is
    // set from the raw background value regardless.
    if (back.isValid())
        pal.setColor(QPalette::Window, back);
    if (fore.isValid())
        pal.setColor(QPalette::WindowText, fore);
    m_picTitle->setPalette(pal);
    m_lblTitle->setPalette(pal);
    // The progress bars take the title band's background colour.
    m_grid->gridDelegate()->setBarColour(background);
    m_grid->viewport()->update();
}

void frmMain::applyGridSwitches(bool gridLines, bool hotTrack)
{
    m_grid->setGridLines(gridLines);
    m_grid->setHotTrack(hotTrack);
}

void frmMain::applyTitleAndPlayer(bool showTitle, bool showPlayer)
{
    m_showTitle = showTitle;
    m_showPlayer = showPlayer;
    relayout();
}

void frmMain::DisplayPlayer()
{
    // DisplayPlayer and DisplayTitle both apply both switches from tOptions.
    applyTitleAndPlayer(tOptions.chkDisplayTitle, tOptions.chkDisplayPlayer);
}

void frmMain::DisplayTitle()
{
    applyTitleAndPlayer(tOptions.chkDisplayTitle, tOptions.chkDisplayPlayer);
}

// ---- layout ----

void frmMain::relayout()
{
    m_picTitle->setVisible(m_showTitle);
    m_playerBar->setVisible(m_showPlayer);
    const int toolbarHeight = m_tlbrGrid->sizeHint().height();
    // With the player shown, the strip is at least 72 pixels: a toolbar of 26 and a player of 40
    // give 72, while 30 and 48 give 78. Without the player it is the toolbar's height alone.
    m_picStatus->setFixedHeight(m_showPlayer ? std::max(PlayerStripHeight, toolbarHeight + m_playerBar->sizeHint().height())
                                             : toolbarHeight);
    updateEmptyPanel();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize moves cells under the combo, so the editor closes and applies its choice.
    hideFormatEditor(true);
    updateEmptyPanel();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the grid's viewport matter here; every event still goes on to the base
    // class.
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        updateEmptyPanel();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::updateEmptyPanel()
{
    // Calls that arrive before buildWindow has made the notice do nothing.
    if (!m_picEmptyMsg)
        return;
    // Shown only for an empty table in a window at least 400 pixels high; e.g. the starting height
    // of 460 shows it, and a window shrunk to 399 hides it.
    const bool show = m_table->RowCount() == 0 && height() >= EmptyPanelMinimumWindowHeight;
    if (show) {
        m_picEmptyMsg->adjustSize();
        const QSize size = m_picEmptyMsg->sizeHint();
        const QRect area = m_grid->viewport()->geometry();
        // The viewport's geometry is in the grid's coordinates, the same as those of the notice's
        // parent, so the notice is centred over the viewport.
        m_picEmptyMsg->setGeometry(area.left() + (area.width() - size.width()) / 2,
                                   area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
        // raise puts the notice above the viewport, its sibling inside the grid.
        m_picEmptyMsg->raise();
    }
    m_picEmptyMsg->setVisible(show);
}

// ---- status, progress and caption ----

void frmMain::updateItemCount()
{
    SetStatusText(1, ItemsText(m_table->RowCount()));
}

void frmMain::SelectTaskRow(int row)
{
    m_grid->SelectRow(row);
}

void frmMain::ShowEmptyList(bool)
{
    // Whether the notice shows follows the table itself.
    updateEmptyPanel();
}

void frmMain::SetStatusText(int panel, const QString& text)
{
    // Panels count from 1 and other numbers are ignored; the tooltip repeats the text in case the
    // panel cuts it short.
    if (panel >= 1 && panel <= 3) {
        m_panels[panel - 1]->setText(text);
        m_panels[panel - 1]->setToolTip(text);
    }
}

void frmMain::ShowTotalProgress(bool visible, int maximum)
{
    m_prgTotal->setRange(0, std::max(0, maximum));
    // The bar resets to 0% only when it goes from hidden to visible, so calling this again during
    // a run keeps the progress shown.
    if (visible && !m_prgTotal->isVisible()) {
        m_prgTotal->setValue(0);
        m_prgTotal->setFormat(QStringLiteral("0%"));
    }
    m_prgTotal->setVisible(visible);
}

void frmMain::SetTotalProgress(int value, const QString& text)
{
    // QProgressBar ignores values outside its range, so values are clamped to the range set in
    // ShowTotalProgress.
    m_prgTotal->setValue(std::clamp(value, m_prgTotal->minimum(), m_prgTotal->maximum()));
    m_prgTotal->setFormat(text);
}

void frmMain::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmMain::RestoreWindow()
{
    // Only a minimized or maximized window goes back to normal size; a normal window is left
    // alone.
    if (isMinimized() || isMaximized())
        showNormal();
}

bool frmMain::AskOverwrite(const QString& path)
{
    return AskOverwriteWithMessageBox(path);
}

void frmMain::RunEnded(bool anyTaskFailed)
{
    updateCommandStates();
    // Once closing has begun, the end-of-run events are skipped, but command states are still
    // refreshed.
    if (m_closing)
        return;
    m_endEvents->DoEndEvents(*m_table, anyTaskFailed);
}

void frmMain::RunStopped()
{
    updateCommandStates();
}

// ---- commands ----

int frmMain::SelectedRow() const
{
    return m_grid->SelectedRow();
}

void frmMain::updateCommandStates()
{
    if (!m_menus)
        return;
    // Enabled states are recomputed in full each time from the running flag, the row count and the
    // selected row; calls before the menus exist return early.
    const bool running = m_driver && m_driver->IsRunning();
    const int rows = m_table->RowCount();
    const int selected = SelectedRow();
    auto enable = [this](const char* key, bool on) {
        if (QAction* a = m_menus->action(QLatin1String(key)))
            a->setEnabled(on);
    };
    // While a run goes on, rows keep their places: the driver writes into them by number.
    enable("Remove", !running && selected > 0);
    enable("RCRemove", !running && selected > 0);
    // Up needs a row above and Down a row below; e.g. with 5 rows and row 5 selected, Up is on and
    // Down is off.
    enable("MoveUp", !running && selected > 1);
    enable("MoveDown", !running && selected > 0 && selected < rows);
    enable("MarkAll", rows > 0);
    enable("UnMarkAll", rows > 0);
    enable("RCMarkAll", rows > 0);
    enable("RCUnMarkAll", rows > 0);
    enable("Convert", !running);
    enable("Stop", running);
    enable("RCCOpenSourcePath", selected > 0);
    // Edit needs a properties factory as well as a selected row.
    const bool canEdit = static_cast<bool>(m_propertiesFactory) && selected > 0;
    enable("Edit", canEdit);
    enable("RCEdit", canEdit);
    // Each deferred command is enabled exactly while a handler is registered for it.
    for (const char* key : LaterCommands)
        enable(key, m_handlers.contains(QLatin1String(key)));
    // Play needs a selected row.
    if (m_playerBar)
        m_playerBar->playAction()->setEnabled(selected > 0);
}

void frmMain::leaveOnTop()
{
    QAction* onTop = m_menus->action(QStringLiteral("OnTop"));
    // The action is unchecked before CmdOnTop runs, so the checkmark and the window state stay in
    // step; a window that is not on top is left alone.
    if (onTop->isChecked()) {
        onTop->setChecked(false);
        CmdOnTop(false);
    }
}

void frmMain::CmdOnTop(bool on)
{
    SetTopMost(this, on);
    // With the transparency option on, a topmost window turns translucent at level 150; leaving
    // on-top mode, or having the option off, clears the translucency.
    if (on && tOptions.chkTransparentOnOnTop)
        SetTranslucent(this, 150);
    else
        ClearTranslucent(this);
    m_menus->action(QStringLiteral("OnTop"))->setChecked(on);
}

void frmMain::CmdAdd()
{
    leaveOnTop();
    // The program's own file browser stands in here once it exists; until then the open
    // dialog adds files whatever chkUseProgramBrowser says.
    if (tOptions.chkUseProgramBrowser && m_handlers.contains(QStringLiteral("Browser"))) {
        // The busy pointer stays up for as long as the browser handler runs.
        BusyPointer busy;
        m_handlers.value(QStringLiteral("Browser"))();
        return;
    }
    // The dialog opens again after each add unless chkCloseAddWindowAfterAddingFiles is set; it
    // stops on Cancel or when no usable file was chosen.
    for (;;) {
        // The shared parameters are rewritten before each showing, so every round starts from
        // these values.
        FileDialogParameters& dialog = SharedFileDialogParameters();
        dialog.title = QStringLiteral("Add audio files");
        dialog.filters = {
            {QStringLiteral("All supported audio files (*.wav; *.mp3; *.wma; *.ogg; *.ape)"),
             QStringLiteral("*.wav; *.mp3; *.wma; *.ogg; *.ape")},
            {QStringLiteral("mp3 (*.mp3)"), QStringLiteral("*.mp3")},
            {QStringLiteral("wav (*.wav)"), QStringLiteral("*.wav")},
            {QStringLiteral("wma (*.wma)"), QStringLiteral("*.wma")},
            {QStringLiteral("ogg (*.ogg)"), QStringLiteral("*.ogg")},
            {QStringLiteral("ape (*.ape)"), QStringLiteral("*.ape")},
        };
        const FileDialogResult chosen = ShowOpenDialog(this, CentreOnOwner);
        if (chosen.Cancelled)
            return;
        QStringList files;
        for (const QString& path : chosen.paths()) {
            const QFileInfo info(path);
            // Only existing regular files of at least one byte are added; folders and empty files
            // are dropped without notice.
            if (info.isFile() && info.size() >= 1)
                files << path;
        }
        if (!files.isEmpty())
            AddFiles(files);
        if (files.isEmpty() || tOptions.chkCloseAddWindowAfterAddingFiles)
            return;
    }
}

void frmMain::AddFiles(const QStringList& files)
{
    if (files.isEmpty() || m_closing)
        return;
    // An open format editor is closed, with its choice applied, before rows are added.
    hideFormatEditor(true);
    AddToDataBurnList(files, *m_table, this, this);
    updateItemCount();
    updateEmptyPanel();
    updateCommandStates();
}

void frmMain::CmdEdit()
{
    if (m_table->RowCount() > 0)
        openTaskProperties(SelectedRow());
}

void frmMain::setTaskPropertiesFactory(TaskPropertiesSlots::Factory factory)
{
    m_propertiesFactory = std::move(factory);
    updateCommandStates();
}

void frmMain::openTaskProperties(int row)
{
    // Rows outside 1..RowCount, or a missing factory, open nothing.
    if (row < 1 || row > m_table->RowCount() || !m_propertiesFactory)
        return;
    BusyPointer busy;
    // The row's File text is the caption key, so opening the same row again brings its existing
    // window forward.
    m_propertiesSlots.Open(row, m_table->Cell(row, TaskColumn::File), m_propertiesFactory);
}

void frmMain::setCommandHandler(const QString& key, std::function<void()> handler)
{
    // An empty handler removes the key, which disables the command again.
    if (handler)
        m_handlers.insert(key, std::move(handler));
    else
        m_handlers.remove(key);
    updateCommandStates();
}

void frmMain::runCommand(const QString& key)
{
    // The handler is run from a copy, so it may replace or remove its own registration while it
    // runs.
    const auto handler = m_handlers.value(key);
    if (!handler)
        return;
    // On-top mode ends before any registered window opens.
    leaveOnTop();
    handler();
}

void frmMain::CmdRemove()
{
    hideFormatEditor(false);
    // Rows keep their numbers during a run, so removal waits until the run ends.
    if (m_driver->IsRunning())
        return;
    const QList<int> rows = m_grid->SelectedRows();
    if (rows.isEmpty())
        return;
    // Repaints are paused while rows go one at a time and resume once the new selection is set.
    m_grid->setUpdatesEnabled(false);
    const int first = rows.first();
    // Removing from the highest row down keeps the lower numbers valid; e.g. rows 2, 4 and 5 go in
    // the order 5, 4, 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_table->RemoveRow(*it);
    // The row that took the place of the first removed one is selected, or the last row.
    if (m_table->RowCount() > 0)
        m_grid->SelectRow(std::min(first, m_table->RowCount()));
    m_grid->setUpdatesEnabled(true);
    updateEmptyPanel();
    updateItemCount();
    SetStatusText(3, QStringLiteral("Ready."));
    updateCommandStates();
}

void frmMain::CmdMoveUp()
{
    const int selected = SelectedRow();
    // selected < 2 covers both no selection (0) and the first row.
    if (m_driver->IsRunning() || m_table->RowCount() == 0 || selected < 2)
        return;
    // The selection follows the row only when the swap succeeds.
    if (SwapTaskRows(*m_table, selected, -1))
        m_grid->SelectRow(selected - 1);
}

void frmMain::CmdMoveDown()
{
    const int selected = SelectedRow();
    // The last row has nowhere to go; e.g. with 4 rows and row 4 selected, nothing happens.
    if (m_driver->IsRunning() || m_table->RowCount() == 0 || selected < 1 || selected >= m_table->RowCount())
        return;
    if (SwapTaskRows(*m_table, selected, +1))
        m_grid->SelectRow(selected + 1);
}

void frmMain::CmdMarkAll(bool marked)
{
    MarkAllTasks(*m_table, marked);
}

void frmMain::CmdConvert()
{
    hideFormatEditor(true);
    // States refresh right away, so Convert and Stop follow IsRunning as soon as StartRun returns.
    m_driver->StartRun();
    updateCommandStates();
}

void frmMain::CmdStop()
{
    m_driver->Stop();
}

void frmMain::CmdOpenSourcePath()
{
    const int row = SelectedRow();
    if (row < 1)
        return;
    // Opens the folder of the row's source; an empty folder path opens nothing.
    const QString folder = GetFolderPath(m_table->Cell(row, TaskColumn::COL_SOURCE));
    if (!folder.isEmpty())
        OpenDocument(this, folder);
}

bool frmMain::PlayIt(const QString& path)
{
    const bool playing = m_player->PlayIt(path);
    // A failure without error text leaves the status panel untouched.
    if (!playing && !m_player->ErrorText().isEmpty())
        SetStatusText(3, m_player->ErrorText());
    return playing;
}

void frmMain::CmdPlay()
{
    const int row = SelectedRow();
    if (m_table->RowCount() == 0 || row < 1)
        return;
    const QString path = m_table->Cell(row, TaskColumn::COL_SOURCE);
    if (path.isEmpty())
        return;
    // Playback started from the grid takes the reports back from the browser before playing.
    BrowserOwnsPlayer = false;
    PlayIt(path);
}

void frmMain::CmdPlayerStop()
{
    m_player->StopPlaying();
}

// ---- the grid's mouse actions ----

void frmMain::onCellReleased(Qt::MouseButton button, int row, int column, const QPoint& pos)
{
    // A right-button release opens the context menu only when there are rows, at the release point
    // mapped from viewport to screen coordinates.
    if (button == Qt::RightButton) {
        if (m_table->RowCount() > 0) {
            hideFormatEditor(true);
            m_tipPopup1->Hide();
            m_menus->contextMenu()->popup(m_grid->viewport()->mapToGlobal(pos));
        }
        return;
    }
    m_tipPopup1->Hide();
    // A click outside the cells closes the editor and applies its choice.
    if (row < 1) {
        hideFormatEditor(true);
        return;
    }
    // The ConvertTo column opens the editor and any other column closes it, applying the choice;
    // Info then opens the tip, and ACT flips that row's mark.
    if (column == TaskColumn::ConvertTo)
        showFormatEditor(row);
    else
        hideFormatEditor(true);
    if (column == TaskColumn::Info)
        showTaskTip(row, pos);
    if (column == TaskColumn::ACT)
        m_table->SetCellIcon(row, m_table->CellIcon(row) == TaskMark::Unmarked ? TaskMark::Marked : TaskMark::Unmarked);
}

void frmMain::showFormatEditor(int row)
{
    const QRect cell = m_grid->CellBoundary(row, TaskColumn::ConvertTo);
    // CellBoundary returns an empty rectangle for a bad row, and then the editor stays closed.
    if (!cell.isValid())
        return;
    // The row is kept here so hideFormatEditor knows which row to write to even if the selection
    // moves in the meantime.
    m_formatEditorRow = row;
    m_cboConvertTo->setGeometry(cell);
    const int at = m_cboConvertTo->findText(m_table->Cell(row, TaskColumn::ConvertTo));
    // findText gives -1 when the cell's text is not among the formats, which leaves the combo
    // without a current item.
    m_cboConvertTo->setCurrentIndex(at);
    m_cboConvertTo->show();
    m_cboConvertTo->raise();
    m_cboConvertTo->setFocus();
}

void frmMain::hideFormatEditor(bool apply)
{
    // Closing an editor that is not shown does nothing, so any handler may call this without
    // checking first.
    if (!m_cboConvertTo || !m_cboConvertTo->isVisible())
        return;
    const int row = m_formatEditorRow;
    m_cboConvertTo->hide();
    // The editor is hidden and its row cleared whether or not the choice is applied.
    m_formatEditorRow = 0;
    // With apply false the choice is discarded, and so is a choice for a row that no longer
    // exists.
    if (!apply || row < 1 || row > m_table->RowCount())
        return;
    const QString chosen = m_cboConvertTo->currentText();
    // Only a new format rewrites the task's settings with that format's defaults.
    if (!chosen.isEmpty() && chosen != m_table->Cell(row, TaskColumn::ConvertTo))
        SetTaskTargetFormat(*m_table, row, chosen);
    m_grid->setFocus();
}

void frmMain::showTaskTip(int row, const QPoint& viewportPos)
{
    // E.g. row 2 with source "a.wav" gives a blank line, "Task:<tab>2", "Source:<tab>a.wav", a
    // blank line and the click hint.
    const QString text = QStringLiteral("\nTask:\t") + QString::number(row) + QStringLiteral("\nSource:\t")
        + m_table->Cell(row, TaskColumn::COL_SOURCE) + QStringLiteral("\n\nClick Here To Edit This Task.");
    m_tipPopup1->setTitle(QStringLiteral("Task Profile"));
    m_tipPopup1->setText(text);
    const QPoint at = m_grid->viewport()->mapTo(this, viewportPos);
    // The popup is placed 10 pixels in from the window's left edge, at the height of the click
    // mapped into window coordinates.
    m_tipPopup1->Show(this, 10, at.y());
}

// ---- closing ----

void frmMain::closeEvent(QCloseEvent* event)
{
    // m_closing is set first, so AddFiles and RunEnded ignore anything that arrives while playback
    // closes and the run stops.
    m_closing = true;
    hideFormatEditor(false);
    m_tipPopup1->Hide();
    m_player->StopPlaying();
    m_playbackEngine->Close();
    if (m_driver->IsRunning())
        m_driver->Stop();
    m_endEvents->StopSound();
    m_propertiesSlots.CloseAll();
    event->accept();
}
