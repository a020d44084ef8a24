/*
 * Implements the run sub-command on top of the task-table machinery. Files are checked, added to a
 * TaskTable by a TaskAdder, and converted one after another by a ConversionDriver that reports to
 * a TerminalWindow rather than a window on screen. The stored options are loaded into tOptions
 * before anything is added. A SIGINT handler only sets an atomic flag, which a 100 ms timer turns
 * into driver.Stop on the event loop's thread. At the end, each row's progress is printed, and the
 * exit code reflects failures or a stop.
 */
#include "CliOutput.h"
#include "Commands.h"

#include "engines/ConversionEngine.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"
#include "support/Translation.h"
#include "tasks/ConversionDriver.h"
#include "tasks/ProgressText.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskTable.h"
#include "tasks/TaskWindow.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace {

// Set by the signal handler and read by the timer; it is atomic because the handler may run at any
// moment.
std::atomic<bool> interrupted{false};

// Only sets the flag, as little else is allowed inside a signal handler.
extern "C" void onInterrupt(int)
{
    interrupted = true;
}

void usage()
{
    PrintErr(QStringLiteral("usage: tremolux-cli run [--overwrite] FILE...\n"
                            "Adds the files as tasks with the stored options and converts them one after another.\n"
                            "Prints each task's final progress. Without --overwrite an existing output is kept\n"
                            "and the task shows \"Already exist.\"."));
}

// The run on a terminal: nothing to show, a fixed answer to the overwrite question, and the
// end of the run ends the event loop.
class TerminalWindow : public TaskWindow
{
public:
    TerminalWindow(bool overwrite, QEventLoop& loop)
        : m_overwrite(overwrite)
        , m_loop(loop)
    {
    }
    // Every overwrite question gets the --overwrite answer without asking.
    bool AskOverwrite(const QString&) override { return m_overwrite; }
    void SetStatusText(int panel, const QString& text) override
    {
        // Only status panel 3 is echoed to stderr; every other panel is dropped.
        if (panel == 3)
            PrintErr(text);
    }
    void RunEnded(bool) override { finish(); }
    void RunStopped() override
    {
        stopped = true;
        finish();
    }
    // Read by RunRunCommand after the run; stopped selects exit code 130.
    bool finished = false;
    bool stopped = false;

private:
    void finish()
    {
        finished = true;
        m_loop.quit();
    }
    bool m_overwrite;
    QEventLoop& m_loop;
};

} // namespace

int RunRunCommand(const QStringList& arguments)
{
    bool overwrite = false;
    bool optionsEnd = false;
    QStringList files;
    // Options count only before "--"; after it, every word, even "--help", is a file. A lone "-"
    // is also taken as a file.
    for (const QString& a : arguments) {
        if (!optionsEnd && (a == QStringLiteral("--help") || a == QStringLiteral("-h"))) {
            usage();
            return 0;
        } else if (!optionsEnd && a == QStringLiteral("--overwrite")) {
            overwrite = true;
        } else if (!optionsEnd && a == QStringLiteral("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            PrintErr(QStringLiteral("tremolux-cli run: unknown option \"%1\"").arg(a));
            usage();
            return ExitUsage;
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        usage();
        return ExitUsage;
    }

    ConversionEngine engine;
    {
        RegistryRoutines store;
        OptionsControls controls(&engine);
        // The store and controls are needed only while GetOptions runs, so the block ends them
        // right after.
        GetOptions(store, controls, tOptions, nullptr);
    }
    LoadTranslation(TranslationFilePath());

    bool failed = false;
    QStringList paths;
    for (const QString& f : files) {
        const QFileInfo info(f);
        if (!info.exists()) {
            PrintErr(QStringLiteral("tremolux-cli run: no such file \"%1\"").arg(f));
            failed = true;
        } else if (info.isDir() || info.size() < 1) {
            PrintErr(QStringLiteral("tremolux-cli run: \"%1\" is a folder or an empty file").arg(f));
            failed = true;
        } else {
            paths << info.absoluteFilePath();
        }
    }

    // Files are tested with an engine of their own, as the adding window does.
    ConversionEngine probe;
    TaskTable table;
    // Every message the adder reports is printed and marks the run as failed.
    TaskAdder adder(table, probe, [&failed](const QString& text) {
        PrintErr(text);
        failed = true;
    });
    adder.Start(paths);
    // AddNext is called until it returns false, so all files are added before the run begins.
    while (adder.AddNext()) {
    }
    // The probe engine is closed once adding is done, before conversion starts.
    probe.Close();

    QEventLoop loop;
    TerminalWindow window(overwrite, loop);
    ConversionDriver driver(table, engine, window);

    interrupted = false;
    // The previous SIGINT handler is kept and put back after the run.
    const auto previous = std::signal(SIGINT, onInterrupt);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&driver] {
        // exchange clears the flag, so each Ctrl+C leads to one Stop call.
        if (interrupted.exchange(false))
            driver.Stop();
    });
    watch.start(100);

    driver.StartRun();
    // The run may end inside StartRun, and a quit made before exec has no effect, so the loop is
    // entered only if the run is still going.
    if (!window.finished)
        loop.exec();
    watch.stop();
    std::signal(SIGINT, previous);

    // Rows count from 1. Each prints the row number, the progress text and the source, separated
    // by tabs.
    for (int row = 1; row <= table.RowCount(); ++row) {
        const QString progress = table.Cell(row, TaskColumn::Progress);
        PrintOut(QStringLiteral("%1\t%2\t%3").arg(row).arg(progress, table.Cell(row, TaskColumn::COL_SOURCE)));
        // A "Conversion Error" progress or an empty ConvertTo cell gives exit code 1, unless the
        // run was stopped, which returns 130 first.
        if (progress.startsWith(QStringLiteral("Conversion Error")))
            failed = true;
        else if (table.Cell(row, TaskColumn::ConvertTo).isEmpty()) {
            PrintErr(QStringLiteral("tremolux-cli run: no target format is set for files like \"%1\"")
                         .arg(table.Cell(row, TaskColumn::File)));
            failed = true;
        }
    }
    if (window.stopped)
        return 130;
    return failed ? 1 : 0;
}
