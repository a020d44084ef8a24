/*
 * Runs the command-line binary, whose path comes from the TREMOLUX_CLI definition, as a child
 * process in a fresh TestHome, then checks exit codes and output. The settings command works like
 * a registry editor: get prints one value, set writes one, and list prints the name=value lines of
 * a key. Key paths accept slash or backslash, and key and value names match regardless of case. A
 * missing key or value exits with 1, and unknown commands exit with 64.
 */
#include "testmain/ProcessRun.h"
#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one command through RunProcess and decodes both output streams as UTF-8.
Result cli(const QStringList& args)
{
    const ProcessResult r = RunProcess(QStringLiteral(TREMOLUX_CLI), args);
    return {r.exitCode, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

} // namespace

TEST(CliSettings, SetGetListLikeARegistryEditor)
{
    TestHome home;
    Result r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("Formats/MP3"),
                    QStringLiteral("cboMP3Bit")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("128\n")); // the first run installed the presets
    // The settings database now exists inside the test home.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("settings.db"))));

    r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Formats/MP3"), QStringLiteral("cboMP3Bit"),
             QStringLiteral("192")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Backslash separators and different letter case find the same value that was just set.
    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("formats\\mp3"), QStringLiteral("CBOMP3BIT")});
    EXPECT_EQ(r.out, QStringLiteral("192\n"));

    r = cli({QStringLiteral("settings"), QStringLiteral("list"), QStringLiteral("Formats\\APE")});
    // Each value comes as name=value on its own line, ending in a newline.
    EXPECT_EQ(r.out, QStringLiteral("cboAPELevel=1\nchkCopyTagsSourceAPE=1\n"));
}

TEST(CliSettings, MissingKeysAndValuesAreErrors)
{
    TestHome home;
    Result r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Nowhere"), QStringLiteral("x"),
                    QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 1);
    // The error text names the key that was not found.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nowhere")));
    r = cli({QStringLiteral("settings"), QStringLiteral("list"), QStringLiteral("Nowhere")});
    EXPECT_EQ(r.exitCode, 1);
    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("General"), QStringLiteral("noSuchValue")});
    EXPECT_EQ(r.exitCode, 1);
    r = cli({QStringLiteral("settings"), QStringLiteral("frobnicate")});
    // Usage errors exit with 64, apart from 1 for a missing key or value.
    EXPECT_EQ(r.exitCode, 64);
    r = cli({QStringLiteral("nonsense")});
    EXPECT_EQ(r.exitCode, 64);
}

TEST(CliSettings, HelpAndVersion)
{
    TestHome home;
    Result r = cli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("1.0.1")));
    r = cli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("settings")));
}
