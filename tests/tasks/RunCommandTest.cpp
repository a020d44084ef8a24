/*
 * Runs the command-line program's "run" command as a child process against generated WAV and junk
 * files, then checks its exit code, its standard output and the files it leaves behind. Each
 * output line is the task number, the task's last progress text and the source path, separated by
 * tabs. Every test creates a TestHome first, so presets and settings written with "settings set"
 * live in a throwaway program home. cli wraps RunProcess and decodes both streams as UTF-8;
 * setOption writes one setting through the same program before a run reads it.
 */
#include "TestAudio.h"

#include "testmain/ProcessRun.h"
#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What one program run produced; exitCode keeps RunProcess's -1 when the program did not start,
// crashed or timed out.
struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

Result cli(const QStringList& arguments)
{
    // The default environment is read at call time, so it carries the TREMOLUX_HOME that the
    // test's TestHome has just set.
    const ProcessResult r = RunProcess(QStringLiteral(TREMOLUX_CLI), arguments);
    return {r.exitCode, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

void setOption(const char* subkey, const char* name, const QString& value)
{
    const Result r = cli({QStringLiteral("settings"), QStringLiteral("set"), QLatin1String(subkey),
                          QLatin1String(name), value});
    // On failure the program's error output is printed with the assertion.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, which the callers treat as "no output".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RunCommand, ConvertsEveryFileAndPrintsEachTasksFinalProgress)
{
    TestHome home; // the installer's presets: WAV becomes MP3 beside its source
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.wav"));
    const QString junk = dir.filePath(QStringLiteral("junk.mp3"));
    ASSERT_TRUE(WriteToneWav(a, 1.0));
    ASSERT_TRUE(WriteJunk(junk));

    // The junk file cannot become a task, so only the WAV runs, as task 1, and the refused file
    // alone makes the exit code 1.
    Result r = cli({QStringLiteral("run"), a, junk});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\t100%\t") + a + QLatin1Char('\n'));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot add ") + junk));
    // The home's presets put the MP3 beside its source under the source's base name.
    const QString mp3 = dir.filePath(QStringLiteral("a.mp3"));
    const QByteArray first = contents(mp3);
    ASSERT_FALSE(first.isEmpty());

    // Without --overwrite an existing output is kept.
    ASSERT_TRUE(QFile::remove(mp3));
    // A marker file whose text shows whether the next run rewrote it.
    QFile keep(mp3);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep me");
    keep.close();
    r = cli({QStringLiteral("run"), a});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\tAlready exist.\t") + a + QLatin1Char('\n'));
    EXPECT_EQ(contents(mp3), QByteArray("keep me"));

    // The same source converted again with --overwrite must give byte-for-byte the first result.
    r = cli({QStringLiteral("run"), QStringLiteral("--overwrite"), a});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\t100%\t") + a + QLatin1Char('\n'));
    EXPECT_EQ(contents(mp3), first);
}

TEST(RunCommand, AFailedTaskShowsItsErrorAndTheExitCodeSaysSo)
{
    TestHome home;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.wav"));
    const QString b = dir.filePath(QStringLiteral("b.wav"));
    ASSERT_TRUE(WriteToneWav(a, 1.0));
    ASSERT_TRUE(WriteToneWav(b, 1.0));
    // Every output goes to a folder that is not there.
    setOption("Destination", "ptnPathAsSource", QStringLiteral("False"));
    setOption("Destination", "ptnPathSelected", QStringLiteral("True"));
    setOption("Destination", "txtDestPath", dir.filePath(QStringLiteral("missing/")));

    const Result r = cli({QStringLiteral("run"), a, b});
    EXPECT_EQ(r.exitCode, 1);
    // One line per task is expected, and the second tab-separated field holds the error text.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.section(QLatin1Char('\t'), 1, 1).startsWith(QStringLiteral("Conversion Error ("))) << line.toStdString();
    // A failing run must not create the destination folder.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
}

TEST(RunCommand, UsageErrors)
{
    TestHome home;
    // No source and an unknown option are usage errors with code 64; a source that does not exist
    // is a run failure with code 1 and no task line.
    EXPECT_EQ(cli({QStringLiteral("run")}).exitCode, 64);
    EXPECT_EQ(cli({QStringLiteral("run"), QStringLiteral("--bogus"), QStringLiteral("x.wav")}).exitCode, 64);
    const Result missing = cli({QStringLiteral("run"), QStringLiteral("/no/such/file.wav")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}
