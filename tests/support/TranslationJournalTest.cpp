/*
 * Checks the translation table loader and the system journal writer against files built on the
 * fly. writeLines creates a numbered text file in a temporary folder. Each translation test calls
 * ResetTranslation first, so state left by an earlier load does not carry over, and then queries
 * TranslationText by 1-based line number. The journal test needs a TestHome folder, writes through
 * WriteSysJournal and reads back the file named by JournalFilePath.
 */
#include "support/Journal.h"
#include "support/Translation.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString writeLines(const QTemporaryDir& dir, int count, const QString& line10)
{
    const QString path = dir.filePath(QStringLiteral("eng.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int n = 1; n <= count; ++n) {
        const QString text = n == 10 ? line10 : n == 2 ? QStringLiteral("   leading blanks") : QStringLiteral("entry %1").arg(n);
        file.write((text + QLatin1Char('\n')).toUtf8());
    }
    return path;
}

} // namespace

TEST(Translation, FullFileWithRtlSwitchesRightToLeft)
{
    ResetTranslation();
    QTemporaryDir dir;
    EXPECT_EQ(LoadTranslation(writeLines(dir, 1000, QStringLiteral("RTL"))), 0);
    EXPECT_TRUE(RightToLeft());
    EXPECT_EQ(TranslationText(1), QStringLiteral("entry 1"));
    EXPECT_EQ(TranslationText(2), QStringLiteral("   leading blanks"));
    EXPECT_EQ(TranslationText(1000), QStringLiteral("entry 1000"));
    // Numbers outside 1 to 1000 give empty text instead of failing.
    EXPECT_EQ(TranslationText(1001), QString());
    EXPECT_EQ(TranslationText(0), QString());
}

TEST(Translation, ShortFileStopsWithAnErrorAndLeavesTheSwitchOff)
{
    ResetTranslation();
    QTemporaryDir dir;
    EXPECT_NE(LoadTranslation(writeLines(dir, 999, QStringLiteral("RTL"))), 0);
    EXPECT_FALSE(RightToLeft());
    EXPECT_EQ(TranslationText(999), QStringLiteral("entry 999"));
    EXPECT_EQ(TranslationText(1000), QString());
    EXPECT_NE(LoadTranslation(dir.filePath(QStringLiteral("missing.txt"))), 0);
}

TEST(Translation, ShippedTableHasEveryLine)
{
    ResetTranslation();
    // The ":/" prefix reads the table from the Qt resources built into the program.
    EXPECT_EQ(LoadTranslation(QStringLiteral(":/trans/eng.txt")), 0);
    EXPECT_FALSE(RightToLeft());
    EXPECT_EQ(TranslationText(10), QStringLiteral("OK"));
}

TEST(Journal, AppendsTimedLinesOnlyWhenTheFolderExists)
{
    TestHome home;
    WriteSysJournal(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(JournalFilePath()));

    QDir(home.path()).mkpath(QStringLiteral("Journal"));
    WriteSysJournal(QStringLiteral("Start Project"));
    WriteSysJournal(QStringLiteral("Start Project"));
    QFile file(JournalFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Identical entries are both kept, one line each.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" : Start Project")));
    EXPECT_TRUE(JournalFilePath().endsWith(QStringLiteral("_Sys.txt")));
    // The file name part has no colon, although each entry line uses " : " as its separator.
    EXPECT_FALSE(JournalFilePath().section(QLatin1Char('/'), -1).contains(QLatin1Char(':')));
}
