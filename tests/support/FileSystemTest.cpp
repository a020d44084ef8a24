/*
 * Checks folder detection, special-folder lookup by numeric id, and opening a document path that
 * does not exist, using a temporary directory for real files.
 */
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(IsFolder, FoldersOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A trailing separator still counts as a folder; a plain file, a missing path and an empty
    // string do not.
    EXPECT_TRUE(IsFolder(QStringLiteral("/")));
    EXPECT_TRUE(IsFolder(dir.path() + QLatin1Char('/')));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(IsFolder(QString()));
}

TEST(GetSpecialFolder, KnownAndVirtualFolders)
{
    // Id 40 gives the home directory and an unknown id empty text; the result for id 0 carries no
    // trailing separator.
    EXPECT_EQ(GetSpecialFolder(nullptr, 40), QDir::homePath());
    EXPECT_EQ(GetSpecialFolder(nullptr, 17), QString()); // the computer view has no path
    EXPECT_EQ(GetSpecialFolder(nullptr, 18), QString()); // nor has the network
    EXPECT_EQ(GetSpecialFolder(nullptr, 9999), QString());
    EXPECT_FALSE(GetSpecialFolder(nullptr, 0).endsWith(QLatin1Char('/')));
    EXPECT_FALSE(GetWindowsFolder().isEmpty());
}

// No expectations: the test passes as long as both calls return.
TEST(OpenDocument, MissingPathReturnsQuietly)
{
    OpenDocument(nullptr, QStringLiteral("/no/such/file.txt"));
    OpenDocument(nullptr, QString());
}
