/*
 * Tests the end-of-run events and the shutdown path. EndEvents::DoEndEvents plays a sound, opens
 * the destination folder, starts a notice command and shows the frmTurnOff countdown, each
 * according to EventsOptions. A counting PowerSwitch takes the place of the system's power
 * control, and a polling timer reaches the countdown window while the blocking calls wait on it.
 * The Shutdown tests check how ShutdownSystem reports refusals and failures, and how
 * CreateShutdownService picks its implementation from the environment.
 */
#include "tasks/EndEvents.h"
#include "tasks/Shutdown.h"
#include "tasks/TaskTable.h"
#include "tasks/frmTurnOff.h"

#include "settings/FirstRunInstaller.h"
#include "settings/Options.h"
#include "support/ProgramHome.h"
#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Stands for the operating system's power switch: counts the requests, may refuse.
class PowerSwitch : public ShutdownService
{
public:
    // When false, CanPowerOff refuses and fills in the reason, which ShutdownSystem includes in
    // its description.
    bool allowed = true;
    int requests = 0;
    bool CanPowerOff(QString& reason) override
    {
        if (!allowed)
            reason = QStringLiteral("not allowed here");
        return allowed;
    }
    bool PowerOff(QString&) override
    {
        ++requests;
        return true;
    }
};

// Returns the first visible countdown among the top-level widgets, or null when none is shown.
frmTurnOff* countdownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<frmTurnOff*>(w); f && f->isVisible())
            return f;
    }
    return nullptr;
}

// Runs `action` on the countdown window as soon as it is shown.
void whenCountdownShows(std::function<void(frmTurnOff*)> action)
{
    // The timer lives on the heap because it must keep polling after this function returns, while
    // a blocking call shows the countdown. It stops and schedules its own deletion before acting,
    // so the action runs only once.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (frmTurnOff* f = countdownWindow()) {
            poll->stop();
            poll->deleteLater();
            action(f);
        }
    });
    poll->start();
}

// A missing label gives an empty string, which then fails the comparison.
QString labelText(QWidget* w, const char* name)
{
    auto* label = w->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// On failure, ASSERT_NE returns only from this helper; the test goes on but is marked failed.
void click(QWidget* w, const char* name)
{
    auto* button = w->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Two rows with different destinations; the folder opened is expected to be the last row's.
void fillDestinations(TaskTable& table)
{
    table.SetCell(1, TaskColumn::COL_DESTINATION_PATH, QStringLiteral("/first/"));
    table.SetCell(2, TaskColumn::COL_DESTINATION_PATH, QStringLiteral("/last/"));
}

} // namespace

TEST(EndEvents, AllFourEventsRunInOrderAndTheCountdownStartsAtThirty)
{
    // TestHome and the first-run install provide the program home that holds sound/notify.wav.
    TestHome home;
    FirstRunInstaller::InstallIfNeeded();
    QTemporaryDir scratch;
    // The space in the marker name checks that the quoted argument reaches touch as a single word.
    const QString marker = scratch.filePath(QStringLiteral("notice ran"));

    EventsOptions o;
    o.chkPlaySound = true;
    o.txtPlayAtEnd = ProgramHome::file(QStringLiteral("sound/notify.wav"));
    o.chkOpenDestFolder = true;
    o.chkNoticeApp = true;
    // The notice is a command line: quoted words stay one argument, and no shell sees it.
    o.txtAppNotice = QStringLiteral("touch \"%1\"").arg(marker);
    o.chkTurnOffComputer = true;

    QMainWindow main;
    main.show();
    PowerSwitch power;
    EndEvents events(power, &main);
    QStringList opened;
    events.openFolder = [&](const QString& folder) { opened << folder; };

    QString shownAtStart;
    // The countdown blocks DoEndEvents, so the poll reads the starting seconds and cancels the
    // countdown to let the call return.
    whenCountdownShows([&](frmTurnOff* f) {
        shownAtStart = labelText(f, "lblSecToShutDown");
        click(f, "cmdCancel");
    });
    TaskTable table;
    fillDestinations(table);
    const EndEventsReport report = events.DoEndEvents(table, false, o);

    // Sound can only start where an audio output exists, so the expectation follows the machine
    // running the test.
    EXPECT_EQ(report.soundStarted, !QMediaDevices::audioOutputs().isEmpty());
    EXPECT_TRUE(report.folderOpened);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/last/")});
    EXPECT_TRUE(report.noticeStarted);
    // The notice runs as a separate process, so the marker may appear after DoEndEvents returns;
    // up to 5 s is allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_TRUE(report.countdownShown);
    EXPECT_EQ(shownAtStart, QStringLiteral("30"));
    // Cancel leaves the program running and nothing switched off.
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(power.requests, 0);
    // Stops the sound that may still be playing from this test.
    events.StopSound();
}

TEST(EndEvents, AFailedTaskSuppressesOnlyTheShutdown)
{
    EventsOptions o;
    o.chkOpenDestFolder = true;
    o.chkTurnOffComputer = true;
    PowerSwitch power;
    QMainWindow main;
    EndEvents events(power, &main);
    int opened = 0;
    events.openFolder = [&](const QString&) { ++opened; };

    TaskTable table;
    fillDestinations(table);
    // With failed set to true, the countdown is suppressed but the folder still opens once.
    const EndEventsReport report = events.DoEndEvents(table, true, o);
    EXPECT_FALSE(report.countdownShown);
    EXPECT_EQ(countdownWindow(), nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(power.requests, 0);
}

TEST(EndEvents, MissingSoundAndUnstartableNoticeAreSkippedQuietly)
{
    EventsOptions o;
    o.chkPlaySound = true;
    o.txtPlayAtEnd = QStringLiteral("/no/such/sound.wav");
    o.chkNoticeApp = true;
    o.txtAppNotice = QStringLiteral("/no/such/program --flag");
    o.chkOpenDestFolder = true;
    PowerSwitch power;
    EndEvents events(power, nullptr);
    int opened = 0;
    events.openFolder = [&](const QString&) { ++opened; };
    TaskTable table;
    fillDestinations(table);
    const EndEventsReport report = events.DoEndEvents(table, false, o);
    EXPECT_FALSE(report.soundStarted);
    EXPECT_FALSE(report.noticeStarted);
    EXPECT_EQ(opened, 1); // the next event still runs
    // An empty command line starts nothing.
    EXPECT_FALSE(EndEvents::StartNotice(QString()));
}

TEST(TurnOff, CountsDownOncePerTickAndSwitchesOffOnTheTickThatShowsZero)
{
    PowerSwitch power;
    QMainWindow main;
    main.show();
    frmTurnOff window(power, &main);
    window.show();
    // Starting at 3 shows 3 immediately. Each Tick takes one off, and the tick that reaches 0
    // requests power-off and hides both windows.
    window.StartShutDown(3);
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblSecToShutDown"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("3"));
    window.Tick();
    EXPECT_EQ(label->text(), QStringLiteral("2"));
    window.Tick();
    EXPECT_EQ(label->text(), QStringLiteral("1"));
    EXPECT_EQ(power.requests, 0);
    EXPECT_TRUE(main.isVisible());
    window.Tick();
    EXPECT_EQ(label->text(), QStringLiteral("0"));
    EXPECT_EQ(power.requests, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(window.IsCounting());
}

TEST(TurnOff, ShutdownNowDoesNotWaitAndARefusalStillEndsTheProgram)
{
    // Runs once with the switch permitting and once refusing. Either way Turn Off Now ends the
    // program without waiting, but PowerOff is requested only when permitted.
    for (const bool allowed : {true, false}) {
        PowerSwitch power;
        power.allowed = allowed;
        QMainWindow main;
        main.show();
        whenCountdownShows([](frmTurnOff* f) { click(f, "cmdTurnOffNow"); });
        // Returns only after the poll has clicked Turn Off Now in the shown countdown.
        StartShutdownCountdown(30, power, &main);
        EXPECT_EQ(power.requests, allowed ? 1 : 0);
        EXPECT_FALSE(main.isVisible());
    }
}

TEST(Shutdown, RefusalsCarryTheirCodeAndTheSystemsReason)
{
    PowerSwitch power;
    power.allowed = false;
    // A refusal from CanPowerOff gives NotPermitted, with the switch's reason inside the
    // description and a source ending in ".mShutDown".
    const ShutdownResult refused = ShutdownSystem(power);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, ShutdownError::NotPermitted);
    EXPECT_TRUE(refused.description.startsWith(QStringLiteral("Can't enable shutdown: You do not have the privileges to shutdown this system. [")));
    EXPECT_TRUE(refused.description.contains(QStringLiteral("not allowed here")));
    EXPECT_TRUE(refused.source.endsWith(QStringLiteral(".mShutDown")));

    // A recording switch whose file cannot be written fails in PowerOff, which is reported as
    // Failed.
    RecordingShutdown unwritable(QStringLiteral("/no/such/folder/record"));
    const ShutdownResult failed = ShutdownSystem(unwritable);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.code, ShutdownError::Failed);
    EXPECT_TRUE(failed.description.startsWith(QStringLiteral("ShutdownSystem failed: ")));
}

TEST(Shutdown, TheEnvironmentCanPointTheProgramAtARecordingSwitch)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("shutdown.log"));
    // The variable is unset right after the service is created so that later calls get the default
    // choice.
    qputenv("TREMOLUX_FAKE_SHUTDOWN", record.toUtf8());
    std::unique_ptr<ShutdownService> service = CreateShutdownService();
    qunsetenv("TREMOLUX_FAKE_SHUTDOWN");
    ASSERT_NE(dynamic_cast<RecordingShutdown*>(service.get()), nullptr);
    EXPECT_TRUE(ShutdownSystem(*service).ok);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The recording switch writes the line "PowerOff" to its record file.
    EXPECT_EQ(file.readAll(), QByteArray("PowerOff\n"));
    // Without the variable the program talks to logind (never asked to act in a test).
    EXPECT_NE(dynamic_cast<LogindShutdown*>(CreateShutdownService().get()), nullptr);
}
