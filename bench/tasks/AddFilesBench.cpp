// Adds N short WAV files to a task table shown in a table view, through the same progress
// window the main window uses, and measures:
//  - the time per file (it should not grow with N: adding is linear), and
//  - the longest gap between two ticks of a 1 ms timer on the event loop, which is the longest
//    time the window could not repaint or hear Cancel (goal: at most two 60 Hz frames).
// Both are taken on the wall clock and on this thread's CPU clock; the goals are checked on the
// CPU clock, which a machine busy with other work does not distort.

#include "tasks/TaskTable.h"
#include "tasks/TaskWindow.h"
#include "tasks/frmStat.h"

#include "settings/Options.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <ctime>

namespace {

constexpr double FrameMs = 1000.0 / 60.0;
constexpr double LongestGapGoalMs = 2 * FrameMs;
constexpr double GrowthTolerance = 1.5; // per-file cost at the largest N over the smallest

QByteArray shortWav()
{
    // 0.1 s of 8 kHz mono 16-bit silence with a click, enough for the engine to read.
    const quint32 frames = 800;
    QByteArray b;
    auto put16 = [&b](quint16 v) { char r[2]; qToLittleEndian(v, r); b.append(r, 2); };
    auto put32 = [&b](quint32 v) { char r[4]; qToLittleEndian(v, r); b.append(r, 4); };
    b.append("RIFF", 4); put32(36 + frames * 2); b.append("WAVEfmt ", 8); put32(16); put16(1); put16(1);
    put32(8000); put32(16000); put16(2); put16(16); b.append("data", 4); put32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        put16(i == 400 ? 12000 : 0);
    return b;
}

// CPU time of this thread: unlike the wall clock it does not count the time other programs on a
// busy machine take from us, so it shows what our own code does between two ticks.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Measure
{
    int files = 0;
    int added = 0;
    double totalMs = 0;
    double longestGapMs = 0;
    double longestGapAtMs = 0; // when it ended, from the start
    double cpuMs = 0;
    double longestCpuGapMs = 0;
};

Measure run(const QString& folder, int count)
{
    QDir().mkpath(folder);
    const QByteArray wav = shortWav();
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/tone%2.wav").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(wav);
        paths << path;
    }

    TaskTable table;
    QTableView view;
    view.setModel(&table);
    for (int c = TaskColumn::LastVisible + 1; c <= TaskColumn::Count; ++c)
        view.setColumnHidden(c - 1, true);
    view.resize(700, 400);
    if (!qEnvironmentVariableIsSet("BENCH_NO_VIEW"))
        view.show();
    TaskWindow window;

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestAt = 0;
    qint64 lastCpu = 0;
    qint64 longestCpu = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
        const qint64 cpu = threadCpuNs();
        longestCpu = std::max(longestCpu, cpu - lastCpu);
        lastCpu = cpu;
    });

    Measure m;
    m.files = count;
    clock.start();
    const qint64 cpuStart = threadCpuNs();
    lastCpu = cpuStart;
    tick.start();
    m.added = AddToDataBurnList(paths, table, &view, &window);
    m.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    m.cpuMs = static_cast<double>(threadCpuNs() - cpuStart) / 1e6;
    tick.stop();
    m.longestGapMs = static_cast<double>(longest) / 1e6;
    m.longestGapAtMs = static_cast<double>(longestAt) / 1e6;
    m.longestCpuGapMs = static_cast<double>(longestCpu) / 1e6;
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TREMOLUX_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    tOptions.Converts.cboDefaultConvWAV = QStringLiteral("MP3");

    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {1000, 5000};

    QTemporaryDir scratch;
    QList<Measure> results;
    for (int n : counts)
        results << run(scratch.filePath(QStringLiteral("n%1").arg(n)), n);

    bool ok = true;
    std::printf("%8s %8s %9s %9s %12s %13s %10s %12s\n", "files", "added", "wall ms", "cpu ms",
                "cpu ms/file", "wall gap ms", "gap at ms", "cpu gap ms");
    for (const Measure& m : results) {
        std::printf("%8d %8d %9.1f %9.1f %12.3f %13.1f %10.1f %12.1f\n", m.files, m.added, m.totalMs, m.cpuMs,
                    m.cpuMs / m.files, m.longestGapMs, m.longestGapAtMs, m.longestCpuGapMs);
        if (m.added != m.files || m.longestCpuGapMs > LongestGapGoalMs)
            ok = false;
    }
    if (results.size() >= 2) {
        const double growth = (results.last().cpuMs / results.last().files)
                            / (results.first().cpuMs / results.first().files);
        std::printf("per-file cost at %d files over %d files: %.2f (goal <= %.2f)\n", results.last().files,
                    results.first().files, growth, GrowthTolerance);
        if (growth > GrowthTolerance)
            ok = false;
    }
    std::printf("goals: cpu gap <= %.1f ms, linear cpu cost -> %s\n"
                "(the wall-clock gap also counts time other programs take on a busy machine)\n",
                LongestGapGoalMs, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
