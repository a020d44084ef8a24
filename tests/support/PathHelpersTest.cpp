/*
 * Checks the path splitting helpers and the file name character test on plain strings, with "/" as
 * the separator throughout.
 */
#include "support/PathHelpers.h"

#include <gtest/gtest.h>

TEST(GetFileName, LastPiece)
{
    EXPECT_EQ(GetFileName(QStringLiteral("/music/a.mp3")), QStringLiteral("a.mp3"));
    EXPECT_EQ(GetFileName(QStringLiteral("a.mp3")), QStringLiteral("a.mp3"));
    // A path ending in a separator has no file name.
    EXPECT_EQ(GetFileName(QStringLiteral("/music/")), QString());
    EXPECT_EQ(GetFileName(QString()), QString());
}

TEST(GetFolderPath, PiecesBeforeTheLast)
{
    // A path without any separator has no folder part, and a leading separator alone gives "/".
    const std::pair<const char*, const char*> cases[] = {
        {"/music/a.mp3", "/music/"},
        {"/music/", "/music/"},
        {"/a.mp3", "/"},
        {"music/rock/a.mp3", "music/rock/"},
        {"a.mp3", ""},
        {"", ""},
        {"//server/share/a.mp3", "server/share/"}, // a doubled separator drops what came before
        {"/music//rock/a.mp3", "rock/"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(GetFolderPath(QLatin1String(path)), QLatin1String(folder)) << path;
}

TEST(IsValidFileName, RejectsTheNineCharacters)
{
    // Empty is accepted, and so are spaces and dots anywhere; any one of the nine listed
    // characters makes a name invalid.
    EXPECT_TRUE(IsValidFileName(QString()));
    EXPECT_TRUE(IsValidFileName(QStringLiteral("my song. v2 .mp3")));
    for (const char* bad : {"a?b", "a*b", "a:b", "a>b", "a<b", "a|b", "a\\b", "a\"b", "a/b"})
        EXPECT_FALSE(IsValidFileName(QLatin1String(bad))) << bad;
}
