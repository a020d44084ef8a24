/*
 * Drives the main window end to end. The fixture installs first-run defaults, builds frmMain,
 * loads the options into the global tOptions through the settings store and option controls, then
 * shows the window and keeps pointers to its task grid and task table. Tests add tasks by dropping
 * WAV files made with WriteToneWav, click cells at their centres, trigger menu actions by key, and
 * answer modal dialogs from OnNextModal callbacks. TaskTable's Cell and CellIcon count rows and
 * columns from 1, while grid columns and model indices count from 0, so grid calls subtract one.
 * Conversion and playback tests wait on the real engines with timeouts.
 */
#include "ModalHelper.h"
#include "WavFixture.h"

#include "app/EmptyListPanel.h"
#include "app/MainMenus.h"
#include "app/PlayerBar.h"
#include "app/PlayerController.h"
#include "app/TaskGrid.h"
#include "app/frmMain.h"
#include "engines/ConversionEngine.h"
#include "engines/PlaybackEngine.h"
#include "settings/FirstRunInstaller.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"
#include "support/tipPopup.h"
#include "tasks/ConversionDriver.h"
#include "tasks/FormatParams.h"
#include "tasks/TaskColumns.h"
#include "tasks/TaskTable.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// A fresh program home with its installed defaults, and the main window loaded over it the
// way start-up loads it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Defaults are installed before the window exists so the options loaded below find them.
        FirstRunInstaller::InstallIfNeeded();
        window = std::make_unique<frmMain>();
        RegistryRoutines store;
        OptionsControls controls(&window->conversionEngine());
        // tOptions is global, filled here from the store; tests then change its fields directly.
        GetOptions(store, controls, tOptions, window.get());
        tOptions.Events = EventsOptions(); // no sounds, folders or shutdowns from a test
        tOptions.chkOverwriteExistingFiles = true;
        window->resize(760, 520);
        window->show();
        // Waiting for exposure gives the grid real geometry before any cell rectangles, clicks or
        // grabs are used.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Both pointers belong to window and go stale once TearDown resets it.
        grid = window->grid();
        table = &window->taskTable();
    }

    void TearDown() override
    {
        window->close();
        window.reset();
    }

    QString Tone(const QString& name, double seconds = 1.0)
    {
        const QString path = media.filePath(name);
        // EXPECT rather than ASSERT, so the path is still returned; a later row-count check then
        // catches the failure.
        EXPECT_TRUE(WriteToneWav(path, seconds));
        return path;
    }

    // Drops the paths on a widget as a file manager does (text/uri-list).
    static void Drop(QWidget* target, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // Both events are sent at the widget's centre with the copy action, enter before drop, as
        // in a real drag.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    QPoint CellCentre(int row, int column) const
    {
        // The centre of the cell's rectangle, which Click uses as a viewport position.
        return grid->CellBoundary(row, column).center();
    }

    void Click(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), button, {}, CellCentre(row, column));
    }

    QAction* Action(const char* key) const
    {
        return window->menus().action(QLatin1String(key));
    }

    QStringList RowTexts(int row) const
    {
        QStringList cells;
        // Reads every column, hidden ones included, plus the mark icon, so a row comparison covers
        // the whole task.
        for (int c = 1; c <= TaskColumn::Count; ++c)
            cells << table->Cell(row, c);
        cells << QString::number(table->CellIcon(row));
        return cells;
    }

    TestHome home;
    QTemporaryDir media;
    std::unique_ptr<frmMain> window;
    TaskGrid* grid = nullptr;
    TaskTable* table = nullptr;
};

} // namespace

TEST_F(MainWindowTest, LoadsWithEveryPartInPlace)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tremolux 1.0"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("0 Items."));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("Ready."));
    EXPECT_FALSE(window->findChild<QProgressBar*>(QStringLiteral("prgTotal"))->isVisible());
    EXPECT_TRUE(window->findChild<EmptyListPanel*>(QStringLiteral("picEmptyMsg"))->isVisible());

    // Seven visible columns; 8 to 25 hidden; headers from the translation table.
    for (int c = 1; c <= TaskColumn::Count; ++c)
        EXPECT_EQ(grid->isColumnHidden(c - 1), c > TaskColumn::Info) << c;
    // Grid columns count from 0, hence File - 1.
    EXPECT_EQ(grid->columnWidth(TaskColumn::File - 1), 180);
    EXPECT_EQ(table->headerData(TaskColumn::Progress - 1, Qt::Horizontal).toString(), QStringLiteral("Progress"));
    // Rows are exactly as high as the in-cell drop-down plus 4.
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("cboConvertTo"));
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), combo->sizeHint().height() + 4);
    EXPECT_EQ(combo->count(), 5);

    // Menu captions come from the translation table with their access keys.
    EXPECT_EQ(Action("Remove")->text(), QStringLiteral("&Remove"));
    EXPECT_EQ(Action("MoveUp")->text(), QStringLiteral("&Move Up"));
    EXPECT_EQ(Action("AddAudio")->iconText(), QStringLiteral("Add"));
    EXPECT_EQ(Action("OnTop")->text(), QStringLiteral("On Top"));
    EXPECT_FALSE(Action("AddAudio")->icon().isNull());
    // Windows that are not part of the program yet are offered but disabled.
    EXPECT_FALSE(Action("Wizard")->isEnabled());
    EXPECT_FALSE(Action("About")->isEnabled());
    // Unlike the disabled entries, the tag editor opens as a modal window, which the callback
    // records and closes.
    EXPECT_TRUE(Action("mnuToolsMP3")->isEnabled());
    QString opened;
    OnNextModal([&](QWidget* w) {
        opened = w->objectName();
        w->close();
    });
    Action("mnuToolsMP3")->trigger();
    EXPECT_EQ(opened, QStringLiteral("g_frmMP3TagsEditor"));

    // Title band and player follow the options.
    auto* title = window->findChild<QWidget*>(QStringLiteral("picTitle"));
    auto* strip = window->findChild<QWidget*>(QStringLiteral("PicStatus"));
    auto* player = window->findChild<QWidget*>(QStringLiteral("cToolbarHost1"));
    // With both off, the status strip shrinks below 40 pixels; with both on, it is at least 72
    // high and the title band is 25.
    window->applyTitleAndPlayer(false, false);
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(player->isVisible());
    EXPECT_LT(strip->height(), 40);
    window->applyTitleAndPlayer(true, true);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(player->isVisible());
    EXPECT_GE(strip->height(), 72);
    EXPECT_EQ(title->height(), 25);
}

TEST_F(MainWindowTest, DroppedFilesBecomeTasksAndFoldersAndEmptyFilesAreLeftOut)
{
    const QString a = Tone(QStringLiteral("a.wav"));
    const QString b = Tone(QStringLiteral("b.wav"));
    QDir(media.path()).mkpath(QStringLiteral("folder"));
    QFile empty(media.filePath(QStringLiteral("empty.wav")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // A folder and a zero-byte file are both rejected, so nothing is added.
    Drop(grid->viewport(), {media.filePath(QStringLiteral("folder")), empty.fileName()});
    EXPECT_EQ(table->RowCount(), 0);

    // Dropped on the empty-list notice: handled like a drop on the grid.
    Drop(window->findChild<EmptyListPanel*>(QStringLiteral("picEmptyMsg")), {a});
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_FALSE(window->findChild<EmptyListPanel*>(QStringLiteral("picEmptyMsg"))->isVisible());

    Drop(grid->viewport(), {b, media.filePath(QStringLiteral("folder"))});
    ASSERT_EQ(table->RowCount(), 2);
    // Later drops append, so a stays in row 1 and b goes to row 2.
    EXPECT_EQ(table->Cell(1, TaskColumn::COL_SOURCE), a);
    EXPECT_EQ(table->Cell(2, TaskColumn::COL_SOURCE), b);
    EXPECT_EQ(table->Cell(2, TaskColumn::File), QStringLiteral("b.wav"));
    // A one-second tone shows as 0:00:01.
    EXPECT_EQ(table->Cell(2, TaskColumn::Time), QStringLiteral("0:00:01"));
    // New rows take the default WAV conversion target and its format parameters, and they start
    // marked.
    EXPECT_EQ(table->Cell(2, TaskColumn::ConvertTo), tOptions.Converts.cboDefaultConvWAV);
    EXPECT_EQ(table->Cell(2, TaskColumn::COL_FORMAT), FormatParams(tOptions.Converts.cboDefaultConvWAV));
    EXPECT_EQ(table->CellIcon(2), TaskMark::Marked);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("2 Items."));
}

TEST_F(MainWindowTest, ClickingColumnOneTogglesTheMark)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav"))});
    ASSERT_EQ(table->RowCount(), 2);
    // Only the mark column toggles the mark; each click flips it.
    Click(1, TaskColumn::ACT);
    EXPECT_EQ(table->CellIcon(1), TaskMark::Unmarked);
    EXPECT_EQ(table->CellIcon(2), TaskMark::Marked);
    Click(1, TaskColumn::ACT);
    EXPECT_EQ(table->CellIcon(1), TaskMark::Marked);
    // A click elsewhere in the row leaves the mark alone.
    Click(1, TaskColumn::File);
    EXPECT_EQ(table->CellIcon(1), TaskMark::Marked);

    // The mark actions set every row, whatever its earlier state.
    Action("UnMarkAll")->trigger();
    EXPECT_EQ(table->CellIcon(1), TaskMark::Unmarked);
    EXPECT_EQ(table->CellIcon(2), TaskMark::Unmarked);
    Action("MarkAll")->trigger();
    EXPECT_EQ(table->CellIcon(1), TaskMark::Marked);
    EXPECT_EQ(table->CellIcon(2), TaskMark::Marked);
}

TEST_F(MainWindowTest, ChoosingAFormatInTheCellRewritesColumnsFiveAndSixteen)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav"))});
    ASSERT_EQ(table->RowCount(), 2);
    const QString otherRow = table->Cell(1, TaskColumn::COL_FORMAT);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("cboConvertTo"));

    // Clicking the ConvertTo cell moves the single shared drop-down over exactly that cell and
    // preselects the row's target.
    Click(2, TaskColumn::ConvertTo);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->geometry(), grid->CellBoundary(2, TaskColumn::ConvertTo));
    EXPECT_EQ(combo->currentText(), table->Cell(2, TaskColumn::ConvertTo));

    const int ogg = combo->findText(QStringLiteral("OGG"));
    combo->setCurrentIndex(ogg);
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the window
    // reacts to activated.
    emit combo->activated(ogg);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(table->Cell(2, TaskColumn::ConvertTo), QStringLiteral("OGG"));
    EXPECT_EQ(table->Cell(2, TaskColumn::COL_FORMAT), FormatParams(QStringLiteral("OGG")));
    // OGG parameters split into five fields, and the other row's parameters stay untouched.
    EXPECT_EQ(FormatFields(table->Cell(2, TaskColumn::COL_FORMAT)).size(), 5);
    EXPECT_EQ(table->Cell(1, TaskColumn::COL_FORMAT), otherRow);

    // Opening the drop-down and leaving it without a new choice keeps the task's settings.
    table->SetCell(2, TaskColumn::COL_FORMAT, QStringLiteral("True\r\nFalse\r\nFalse\r\n192\r\n70\r\n"));
    Click(2, TaskColumn::ConvertTo);
    ASSERT_TRUE(combo->isVisible());
    // Clicking another cell hides the drop-down without activated, so COL_FORMAT keeps its
    // hand-set value.
    Click(1, TaskColumn::File);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(table->Cell(2, TaskColumn::COL_FORMAT), QStringLiteral("True\r\nFalse\r\nFalse\r\n192\r\n70\r\n"));
}

TEST_F(MainWindowTest, RemovingEveryRowShowsTheEmptyListNotice)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav")), Tone(QStringLiteral("c.wav"))});
    ASSERT_EQ(table->RowCount(), 3);
    auto* notice = window->findChild<EmptyListPanel*>(QStringLiteral("picEmptyMsg"));
    EXPECT_FALSE(notice->isVisible());

    // One row: the row that follows takes its place and is selected.
    grid->SelectRow(2);
    Action("Remove")->trigger();
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->Cell(2, TaskColumn::File), QStringLiteral("c.wav"));
    EXPECT_EQ(window->SelectedRow(), 2);

    // Removing every row brings back the notice, centred within 2 pixels of the viewport's centre.
    grid->selectAll();
    Action("Remove")->trigger();
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_TRUE(notice->isVisible());
    const QRect area = grid->viewport()->geometry();
    EXPECT_NEAR(notice->geometry().center().x(), area.center().x(), 2);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("0 Items."));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("Ready."));

    // A window lower than 400 pixels has no room for the notice.
    window->resize(760, 380);
    // The resize is handled through the event loop, so pending events run before the check.
    QApplication::processEvents();
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(MainWindowTest, MovingUpThenDownRestoresBothRows)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav"))});
    ASSERT_EQ(table->RowCount(), 2);
    // A hidden destination column, a progress fraction and an unmarked icon make the two rows
    // differ in several places, so a swap shows in every kind of field.
    table->SetCell(1, TaskColumn::COL_DESTINATION_PATH, QStringLiteral("/out/one/"));
    table->SetCell(2, TaskColumn::COL_PERCENT, QStringLiteral("0.5"));
    table->SetCellIcon(2, TaskMark::Unmarked);
    const QStringList first = RowTexts(1);
    const QStringList second = RowTexts(2);

    grid->SelectRow(2);
    Action("MoveUp")->trigger();
    EXPECT_EQ(RowTexts(1), second);
    EXPECT_EQ(RowTexts(2), first);
    EXPECT_EQ(window->SelectedRow(), 1);
    Action("MoveUp")->trigger(); // row 1 cannot go higher
    EXPECT_EQ(RowTexts(1), second);

    Action("MoveDown")->trigger();
    EXPECT_EQ(RowTexts(1), first);
    EXPECT_EQ(RowTexts(2), second);
    EXPECT_EQ(window->SelectedRow(), 2);
    // Called directly rather than through the action; on the last row it changes nothing.
    window->CmdMoveDown(); // the last row cannot go lower
    EXPECT_EQ(RowTexts(2), second);
}

TEST_F(MainWindowTest, InfoCellShowsTheTaskTipAndAnotherClickHidesIt)
{
    const QString a = Tone(QStringLiteral("a.wav"));
    Drop(grid->viewport(), {a, Tone(QStringLiteral("b.wav"))});
    auto* tip = window->findChild<tipPopup*>(QStringLiteral("tipPopup1"));
    ASSERT_NE(tip, nullptr);

    Click(1, TaskColumn::Info);
    ASSERT_TRUE(tip->Showing());
    EXPECT_EQ(tip->Title(), QStringLiteral("Task Profile"));
    EXPECT_TRUE(tip->Text().contains(QStringLiteral("Task:\t1")));
    EXPECT_TRUE(tip->Text().contains(QStringLiteral("Source:\t") + a));
    EXPECT_TRUE(tip->Text().endsWith(QStringLiteral("Click Here To Edit This Task.")));
    // The tip's left edge sits 10 pixels into the window, measured in global coordinates.
    EXPECT_EQ(tip->pos().x(), window->mapToGlobal(QPoint(10, 0)).x());

    // A click on another row's ordinary cell hides the tip.
    Click(2, TaskColumn::File);
    EXPECT_FALSE(tip->Showing());
}

TEST_F(MainWindowTest, EditOpensOneTaskPropertiesWindowPerRow)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav"))});
    grid->SelectRow(1);
    EXPECT_FALSE(Action("Edit")->isEnabled()); // no properties window yet

    int made = 0;
    // Each call of the factory counts as one new window. Edit on row 1 and the double-click on row
    // 1 together make only one, so an open row's window is reused.
    window->setTaskPropertiesFactory([&](int row) {
        ++made;
        auto* w = new QWidget(window.get(), Qt::Window);
        w->setWindowTitle(table->Cell(row, TaskColumn::File));
        return w;
    });
    EXPECT_TRUE(Action("Edit")->isEnabled());
    Action("Edit")->trigger();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1, TaskColumn::File));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(window->taskPropertiesSlots().OpenCount(), 1);
    grid->SelectRow(2);
    Action("Edit")->trigger();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(window->taskPropertiesSlots().OpenCount(), 2);
}

TEST_F(MainWindowTest, AddReopensTheDialogUntilCancelledAndLeavesOnTop)
{
    const QString a = Tone(QStringLiteral("a.wav"));
    // With the add window kept open after adding, it comes back after each add; the program's own
    // browser is turned off so a QFileDialog is what appears.
    tOptions.chkCloseAddWindowAfterAddingFiles = false;
    tOptions.chkTransparentOnOnTop = true;
    tOptions.chkUseProgramBrowser = false;
    window->CmdOnTop(true);
    EXPECT_TRUE(Action("OnTop")->isChecked());
    // Transparency while on top sets the opacity to 150/255, about 0.59.
    EXPECT_NEAR(window->windowOpacity(), 150 / 255.0, 0.01);

    int dialogs = 0;
    OnNextModal<QFileDialog>([&](QWidget* w) {
        ++dialogs;
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add audio files"));
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(a);
        static_cast<QDialog*>(dialog)->accept();
        // The list grows, then the dialog comes back: cancel it.
        OnNextModal<QFileDialog>([&](QWidget* again) {
            ++dialogs;
            if (auto* d = qobject_cast<QFileDialog*>(again))
                d->reject();
        });
    });
    Action("AddAudio")->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(table->RowCount(), 1);
    // Adding files leaves on-top mode and restores full opacity.
    EXPECT_FALSE(Action("OnTop")->isChecked());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
}

TEST_F(MainWindowTest, ConvertShowsProgressInTheRowAndCaptionThenEnds)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav"), 2.0)});
    ASSERT_EQ(table->RowCount(), 1);
    const QString out = QDir(media.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    table->SetCell(1, TaskColumn::COL_DESTINATION_AS_SOURCE, QStringLiteral("Flase"));
    table->SetCell(1, TaskColumn::COL_DESTINATION_PATH, out + QStringLiteral("/"));
    // The output is named after the source, so a.wav becomes a.ogg in out.
    table->SetCellBool(1, TaskColumn::COL_FILE_AS_SOURCE, true);
    table->SetCellBool(1, TaskColumn::COL_FILE_AS_TRACK, false);
    table->SetCellBool(1, TaskColumn::COL_FILE_AS_SELECTED, false);
    table->SetCell(1, TaskColumn::ConvertTo, QStringLiteral("OGG"));
    table->SetCell(1, TaskColumn::COL_FORMAT, FormatParams(QStringLiteral("OGG")));

    QStringList captions;
    // Every caption change is collected, since the percentage caption lasts only while the
    // conversion runs.
    QObject::connect(window.get(), &QWidget::windowTitleChanged, window.get(), [&](const QString& t) { captions << t; });
    auto* total = window->findChild<QProgressBar*>(QStringLiteral("prgTotal"));
    Action("Convert")->trigger();
    EXPECT_TRUE(Action("Stop")->isEnabled());
    EXPECT_FALSE(Action("Remove")->isEnabled());
    EXPECT_TRUE(total->isVisible());
    // Conversion runs asynchronously; the test waits up to 60 seconds for the driver to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->driver().IsRunning(); }, 60000));

    EXPECT_EQ(table->Cell(1, TaskColumn::Progress), QStringLiteral("100%"));
    // COL_PERCENT holds the fraction 1, while Progress shows it as 100%.
    EXPECT_EQ(table->Cell(1, TaskColumn::COL_PERCENT), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/a.ogg")).size() > 0);
    EXPECT_FALSE(total->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tremolux 1.0"));
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_TRUE(captions.contains(QStringLiteral("(100%) Tremolux 1.0")));
    EXPECT_FALSE(Action("Stop")->isEnabled());
    // Remove is enabled again unless no row is selected.
    EXPECT_TRUE(Action("Remove")->isEnabled() || window->SelectedRow() == 0);
}

namespace {

// The file browser's slider and label, as the player sees them.
struct BrowserView : PlayerReportView
{
    // -1 means no range has been reported yet.
    qint64 range = -1;
    int positions = 0;
    QString time;
    void setPlayerRange(qint64 maximum) override { range = maximum; }
    void setPlayerPosition(qint64) override { ++positions; }
    void setPlayerTime(const QString& text) override { time = text; }
};

} // namespace

TEST_F(MainWindowTest, PlayTakesThePositionReportsBackToTheMainWindow)
{
    const QString a = Tone(QStringLiteral("a.wav"), 6.0);
    Drop(grid->viewport(), {a});
    ASSERT_EQ(table->RowCount(), 1);
    auto* bar = window->findChild<PlayerBar*>();
    QSlider* sld = bar->slider();
    QLabel* lblPos = bar->positionLabel();

    // The browser played last: its view gets the reports.
    BrowserView browser;
    window->player().setBrowserView(&browser);
    // Set before PlayIt so that the reports go to the browser view rather than the main slider.
    BrowserOwnsPlayer = true;
    ASSERT_TRUE(window->PlayIt(a)) << window->player().ErrorText().toStdString();
    EXPECT_EQ(browser.range, window->playbackEngine().Length());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.positions > 1; }, 10000));
    window->CmdPlayerStop();

    // Play in the main window: the main slider and label take over.
    browser.positions = 0;
    grid->SelectRow(1);
    bar->playAction()->trigger();
    EXPECT_FALSE(BrowserOwnsPlayer);
    EXPECT_EQ(sld->maximum(), window->playbackEngine().Length());
    // A six-second tone must give a maximum above 5900.
    EXPECT_GT(sld->maximum(), 5900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sld->value() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lblPos->text() == QStringLiteral("0:00:01"); }, 10000));
    EXPECT_EQ(browser.positions, 0);

    // Dragging the slider holds the reports; letting it go seeks there.
    sld->setSliderDown(true);
    EXPECT_FALSE(window->playbackEngine().PositionReports());
    sld->setValue(4500);
    QSignalSpy reports(&window->playbackEngine(), &PlaybackEngine::position);
    sld->setSliderDown(false);
    EXPECT_TRUE(window->playbackEngine().PositionReports());
    // The first report after release is at or past the sought 4500, and so is the slider.
    ASSERT_TRUE(reports.wait(10000));
    EXPECT_GE(reports.first().first().toLongLong(), 4500);
    EXPECT_GE(sld->value(), 4500);

    bar->stopAction()->trigger();
    EXPECT_EQ(sld->value(), 0);
    EXPECT_EQ(lblPos->text(), QStringLiteral("0:00:00"));
    // Detaches the stack view before it goes out of scope.
    window->player().setBrowserView(nullptr);
}

TEST_F(MainWindowTest, ClosingDuringARunStopsItAndLeavesNoOutput)
{
    // A two-minute tone keeps the conversion running when close is called.
    Drop(grid->viewport(), {Tone(QStringLiteral("long.wav"), 120.0)});
    ASSERT_EQ(table->RowCount(), 1);
    const QString out = QDir(media.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    table->SetCell(1, TaskColumn::COL_DESTINATION_AS_SOURCE, QStringLiteral("Flase"));
    table->SetCell(1, TaskColumn::COL_DESTINATION_PATH, out + QStringLiteral("/"));
    table->SetCell(1, TaskColumn::ConvertTo, QStringLiteral("MP3"));
    table->SetCell(1, TaskColumn::COL_FORMAT, FormatParams(QStringLiteral("MP3")));

    Action("Convert")->trigger();
    ASSERT_TRUE(window->driver().IsRunning());
    window->close();
    // After the engine goes idle, a short extra wait comes before the output folder is checked for
    // files, hidden ones included.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->conversionEngine().IsBusy(); }, 30000));
    QTest::qWait(100);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(out).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
}

TEST_F(MainWindowTest, SpaceFlipsTheMarksOfTheSelectedRows)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav")), Tone(QStringLiteral("b.wav")), Tone(QStringLiteral("c.wav"))});
    // Rows 1 and 3 (model rows 0 and 2) are selected. Space flips both from marked to unmarked and
    // leaves row 2 marked.
    grid->selectionModel()->select(table->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->select(table->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(table->CellIcon(1), TaskMark::Unmarked);
    EXPECT_EQ(table->CellIcon(2), TaskMark::Marked);
    EXPECT_EQ(table->CellIcon(3), TaskMark::Unmarked);
}

TEST_F(MainWindowTest, ProgressCellIsABarAsWideAsTheRowsFraction)
{
    Drop(grid->viewport(), {Tone(QStringLiteral("a.wav"))});
    ASSERT_EQ(table->RowCount(), 1);
    window->applyTitleColours(0x00FF0000, 0x00FFFFFF); // pure blue bars (red in the low byte)
    table->SetCell(1, TaskColumn::COL_PERCENT, QStringLiteral("0.5"));
    table->SetCell(1, TaskColumn::Progress, QStringLiteral("50%"));
    grid->clearSelection();
    QApplication::processEvents();

    const QImage shot = grid->viewport()->grab().toImage();
    // The bar area is the cell inset by 2 pixels, and by 1 at the bottom; y samples 3 pixels below
    // its top.
    const QRect bar = grid->CellBoundary(1, TaskColumn::Progress).adjusted(2, 2, -2, -1);
    const int y = bar.top() + 3;
    // at(f) reads the pixel f of the way across the bar: 0.45 of a 100-pixel bar is left + 45.
    auto at = [&](double fraction) { return QColor(shot.pixel(bar.left() + static_cast<int>(bar.width() * fraction), y)); };
    EXPECT_EQ(QColor(shot.pixel(bar.left(), bar.center().y())), QColor(Qt::black)); // the frame
    EXPECT_GT(at(0.05).red(), 200);   // the gradient starts near white...
    EXPECT_LT(at(0.45).red(), 60);    // ...and is nearly the bar colour at its end
    EXPECT_GT(at(0.45).blue(), 200);
    // At 50% the bar ends half way across, so the point at 0.75 stays white.
    EXPECT_EQ(at(0.75), QColor(Qt::white)); // the rest stays empty

    table->SetCell(1, TaskColumn::COL_PERCENT, QStringLiteral("0"));
    QApplication::processEvents();
    const QImage empty = grid->viewport()->grab().toImage();
    // With the fraction 0, the point that lay inside the bar is white.
    EXPECT_EQ(QColor(empty.pixel(bar.left() + bar.width() * 45 / 100, y)), QColor(Qt::white));
}
