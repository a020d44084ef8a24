/*
 * Runs the command-line program's tag subcommand as a child process and checks its printed output,
 * the files it writes and its exit codes. Inputs are built with the byte-level fixtures, and
 * results are read back through cMP3ID3v1 and cMP3ID3v2.
 */
#include "ExternalTools.h"
#include "TagFixtures.h"

#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace Fixture;

namespace {

ExternalTools::Result cli(const QStringList& arguments)
{
    // TREMOLUX_CLI is a compile-time string macro naming the program, and "tag" is always passed
    // as the first argument.
    return ExternalTools::Run(QStringLiteral(TREMOLUX_CLI), QStringList{QStringLiteral("tag")} + arguments);
}

QStringList lines(const QByteArray& out)
{
    // Empty entries are dropped, so a trailing newline adds no line and the output compares as a
    // plain list.
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(TagCommand, ShowPrintsBothTagsAndEveryFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp3"));
    // The two TIT2 frames check that repeated frames are each printed. The COMM content is
    // encoding 0, language eng, description iTunNORM and text " 01". The USLT text holds CR, LF
    // and a backslash.
    Write(path, Tag(3, Frame23("TIT2", Latin1Text("One")) + Frame23("TIT2", Latin1Text("Two"))
                           + Frame23("COMM", QByteArray("\0engiTunNORM\0 01", 16))
                           + Frame23("USLT", QByteArray("\0eng\0a\r\nb\\", 10))
                           + Frame23("APIC", QByteArray("\0image/png\0\x03\0xyz", 16)))
                    + AudioFrames(2));
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    v1.SetTitle(QStringLiteral("V1"));
    v1.SetGenre(12);
    v1.Update();

    const auto shown = cli({QStringLiteral("show"), path});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.constData();
    const QStringList out = lines(shown.out);
    // Control characters and backslashes are printed escaped, a description appears in parentheses
    // after the frame id, and APIC is summarised by its content size of 16 bytes. v1.track=0 is
    // what an unset track prints as.
    for (const char* expected : {"v1.present=yes", "v1.title=V1", "v1.genre=12", "v1.genrename=Other", "v1.track=0",
                                 "v2.present=yes", "v2.version=3", "v2.TIT2=One", "v2.TIT2=Two",
                                 "v2.COMM(iTunNORM)= 01", "v2.USLT=a\\r\\nb\\\\", "v2.APIC=<binary 16 bytes>"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(expected))) << expected << "\n" << shown.out.constData();
}

TEST(TagCommand, SetWritesTheChosenVersions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.mp3"));
    const QByteArray audio = AudioFrames(3);
    Write(path, audio);

    // --v2 limits the write to the version 2 tag. The genre is given as a name prefix, and "Class"
    // resolves to number 1, Classic Rock, rather than to Classical.
    auto result = cli({QStringLiteral("set"), path, QStringLiteral("--v2"), QStringLiteral("--title"),
                       QStringLiteral("Título ✓"), QStringLiteral("--genre"), QStringLiteral("Class"),
                       QStringLiteral("--track"), QStringLiteral("2/9"), QStringLiteral("--lyrics"),
                       QStringLiteral("words")});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(lines(result.out), QStringList{QStringLiteral("Done.")});
    cMP3ID3v2 v2;
    v2.SetMP3File(path);
    EXPECT_EQ(v2.Title(), QStringLiteral("Título ✓"));
    EXPECT_EQ(v2.Genre(), 1);
    EXPECT_EQ(v2.OtherGenreName(), QStringLiteral("Classic Rock"));
    EXPECT_EQ(v2.Track(), QStringLiteral("2/9"));
    EXPECT_EQ(v2.Lyrics(), QStringLiteral("words"));
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    // No version 1 tag appears, because only --v2 was requested.
    EXPECT_FALSE(v1.HasID3v1Tag());

    // Without a version option both tags are written, and a numeric genre is taken as the genre
    // number, so 32 gives Classical.
    result = cli({QStringLiteral("set"), path, QStringLiteral("--artist"), QStringLiteral("Both"),
                  QStringLiteral("--genre"), QStringLiteral("32")});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    v1.SetMP3File(path);
    EXPECT_EQ(v1.Artist(), QStringLiteral("Both"));
    EXPECT_EQ(v1.Genre(), 32);
    v2.SetMP3File(path);
    EXPECT_EQ(v2.Artist(), QStringLiteral("Both"));
    EXPECT_EQ(v2.Title(), QStringLiteral("Título ✓")); // fields not given stay
    EXPECT_EQ(v2.OtherGenreName(), QStringLiteral("Classical"));
    EXPECT_TRUE(Read(path).contains(audio));
}

TEST(TagCommand, ErrorsAndUsage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
    auto result = cli({QStringLiteral("set"), missing, QStringLiteral("--title"), QStringLiteral("x")});
    // A missing file fails with exit code 1 and prints the system error text followed by the errno
    // in parentheses. The file must not be created as a side effect.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QByteArray(std::strerror(ENOENT)) + "(" + QByteArray::number(ENOENT) + ")"))
        << result.err.constData();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(cli({QStringLiteral("show"), missing}).exitCode, 1);

    // Each of these is a usage error with exit code 64 even though the path does not exist, which
    // means arguments are checked before any file is opened. The cases are: no subcommand, show
    // without a file, both version options, a genre above 255, and an unknown option.
    for (const QStringList& bad : {QStringList{}, QStringList{QStringLiteral("show")},
                                   QStringList{QStringLiteral("set"), missing, QStringLiteral("--v1"), QStringLiteral("--v2")},
                                   QStringList{QStringLiteral("set"), missing, QStringLiteral("--genre"), QStringLiteral("300")},
                                   QStringList{QStringLiteral("set"), missing, QStringLiteral("--colour"), QStringLiteral("x")}})
        EXPECT_EQ(cli(bad).exitCode, 64) << bad.join(QLatin1Char(' ')).toStdString();
}
