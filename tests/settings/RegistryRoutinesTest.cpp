/*
 * Tests the settings store that models registry keys and values on top of a database file in the
 * test home. The Store fixture creates and selects the General key under the program's key root,
 * and each test writes, reads, enumerates or deletes through that selection. Further tests cover
 * typed round trips, case-insensitive names, keys never being created by writes, remote calls
 * limited to this machine, a damaged database, null trimming and the per-name user settings files.
 */
#include "settings/RegistryRoutines.h"
#include "settings/SettingsDatabase.h"
#include "settings/UserSettings.h"
#include "support/Journal.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <sqlite3.h>

namespace {

class Store : public ::testing::Test
{
protected:
    // A fresh object per test, created after the test home, so every test starts on an empty store
    // with only General present and selected.
    void SetUp() override
    {
        reg = std::make_unique<RegistryRoutines>();
        reg->setHkey(Hive::LocalMachine);
        reg->setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\Tremolux"));
        ASSERT_TRUE(reg->CreateKey(QStringLiteral("General")));
        reg->setSubkey(QStringLiteral("General"));
    }
    TestHome home;
    std::unique_ptr<RegistryRoutines> reg;
};

} // namespace

// A missing value comes back as an invalid QVariant, which converts to 0, false and empty text;
// when a default is passed, that default is returned instead.
TEST_F(Store, MissingValueIsEmptyOrTheDefault)
{
    const QVariant v = reg->GetRegistryValue(QStringLiteral("nothing"));
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(v.toInt(), 0);
    EXPECT_FALSE(v.toBool());
    EXPECT_EQ(v.toString(), QString());
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("nothing"), 7).toInt(), 7);
}

TEST_F(Store, TypedValuesReadBack)
{
    const QString longText(5000, QLatin1Char('x')); // beyond the first 1024-byte read
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("long"), longText, RegType::Text));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("long")).toString(), longText);

    // With the Text type a bool is stored as "True" and an int as its decimal text, and both read
    // back as text.
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("flag"), true, RegType::Text));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("flag")).toString(), QStringLiteral("True"));
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("n"), 42, RegType::Text));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("n")).toString(), QStringLiteral("42"));

    // The Number type keeps the value numeric: it reads back as an Int, sign included.
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("num"), -5, RegType::Number));
    const QVariant num = reg->GetRegistryValue(QStringLiteral("num"));
    EXPECT_EQ(num.typeId(), QMetaType::Int);
    EXPECT_EQ(num.toInt(), -5);

    const QByteArray bytes("\x00\x01\xfe", 3);
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("bin"), bytes, RegType::Binary));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("bin")).toByteArray(), bytes);

    // Expansion replaces a set environment variable and leaves an unset one as written, percent
    // signs included.
    qputenv("TREMOLUX_TEST_VAR", "expanded");
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("exp"), QStringLiteral("a %TREMOLUX_TEST_VAR% %UNSET_VAR_X% b"),
                                      RegType::ExpandText));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("exp")).toString(), QStringLiteral("a expanded %UNSET_VAR_X% b"));

    // Entries are separated by one null and ended by two; reading joins them with single nulls and
    // drops the terminator.
    const QString multi = QStringLiteral("one") + QChar(0) + QStringLiteral("two") + QChar(0) + QChar(0);
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("multi"), multi, RegType::MultiText));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("multi")).toString(),
              QStringLiteral("one") + QChar(0) + QStringLiteral("two"));
    // When the first entry is empty, the read yields the given default rather than the remaining
    // entries.
    const QString emptyFirst = QString(QChar(0)) + QStringLiteral("two") + QChar(0);
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("multi2"), emptyFirst, RegType::MultiText));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("multi2"), QStringLiteral("dflt")).toString(), QStringLiteral("dflt"));

    // 99 is no known type, so the write is refused.
    EXPECT_FALSE(reg->SetRegistryValue(QStringLiteral("odd"), 1, 99));
}

// An empty text value still has data and reads back empty, not as the default; only a value whose
// data is NULL in the vals table reads as the default, and the test sets that NULL directly
// through sqlite.
TEST_F(Store, TextWithoutDataBytesReadsAsTheDefault)
{
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("empty"), QString(), RegType::Text));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("empty"), QStringLiteral("d")).toString(), QString());

    // A value with no data at all, as another tool may leave it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(SettingsDatabase::defaultFilePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE vals SET data = NULL WHERE name = 'empty'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("empty"), QStringLiteral("d")).toString(), QStringLiteral("d"));
}

// Subkey and value names match regardless of case: "GENERAL" reaches General and "CBOMP3BIT"
// overwrites cboMP3Bit. The overwrite keeps a single entry with its first spelling and changes
// only the data.
TEST_F(Store, NamesCompareWithoutCase)
{
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("cboMP3Bit"), QStringLiteral("192"), RegType::Text));
    reg->setSubkey(QStringLiteral("GENERAL"));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("CBOmp3bit")).toString(), QStringLiteral("192"));
    EXPECT_TRUE(reg->SetRegistryValue(QStringLiteral("CBOMP3BIT"), QStringLiteral("320"), RegType::Text));
    const auto values = reg->EnumRegistryValues(Hive::LocalMachine, reg->KeyRoot() + QStringLiteral("\\General"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.at(0).first, QStringLiteral("cboMP3Bit")); // first spelling kept
    EXPECT_EQ(values.at(0).second.toString(), QStringLiteral("320"));
}

// Writing to a key that does not exist fails without creating it, and deleting from it returns a
// nonzero code; only CreateKey makes keys.
TEST_F(Store, WritesNeverCreateKeys)
{
    reg->setSubkey(QStringLiteral("Missing"));
    EXPECT_FALSE(reg->KeyExists());
    EXPECT_FALSE(reg->SetRegistryValue(QStringLiteral("x"), QStringLiteral("1"), RegType::Text));
    EXPECT_FALSE(reg->KeyExists());
    EXPECT_EQ(reg->EnumRegistryKeys(Hive::LocalMachine, reg->KeyRoot()), QStringList{QStringLiteral("General")});
    EXPECT_NE(reg->DeleteValue(QStringLiteral("x")), 0);
}

// Key enumeration lists direct children only: Formats appears once for its two nested keys, and
// before General although General was created first.
TEST_F(Store, KeysAndValuesEnumerateAndDelete)
{
    ASSERT_TRUE(reg->CreateKey(QStringLiteral("Formats\\MP3")));
    ASSERT_TRUE(reg->CreateKey(QStringLiteral("Formats\\WAV")));
    EXPECT_EQ(reg->EnumRegistryKeys(Hive::LocalMachine, reg->KeyRoot()),
              (QStringList{QStringLiteral("Formats"), QStringLiteral("General")}));
    EXPECT_EQ(reg->EnumRegistryKeys(Hive::LocalMachine, reg->KeyRoot() + QStringLiteral("\\Formats")),
              (QStringList{QStringLiteral("MP3"), QStringLiteral("WAV")}));
    EXPECT_TRUE(reg->EnumRegistryKeys(Hive::LocalMachine, QStringLiteral("SOFTWARE\\Nobody")).isEmpty());

    reg->setSubkey(QStringLiteral("Formats\\MP3"));
    reg->SetRegistryValue(QStringLiteral("t"), QStringLiteral("x"), RegType::Text);
    reg->SetRegistryValue(QStringLiteral("b"), QByteArray("\x0a\xff", 2), RegType::Binary);
    reg->SetRegistryValue(QStringLiteral("m"), QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0) + QChar(0),
                          RegType::MultiText);
    reg->SetRegistryValue(QStringLiteral("n"), 7, RegType::Number);
    // Values come back in the order written, each in a display form: binary as spaced upper-case
    // hex, multi-text joined with commas.
    const auto values = reg->EnumRegistryValues(Hive::LocalMachine, reg->KeyRoot() + QStringLiteral("\\Formats\\MP3"));
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values.at(0).second.toString(), QStringLiteral("x"));
    EXPECT_EQ(values.at(1).second.toString(), QStringLiteral("0A FF"));
    EXPECT_EQ(values.at(2).second.toString(), QStringLiteral("a,b"));
    EXPECT_EQ(values.at(3).second.toInt(), 7);

    // DeleteValue returns 0 on success and matches the name regardless of case.
    EXPECT_EQ(reg->DeleteValue(QStringLiteral("T")), 0);
    EXPECT_FALSE(reg->GetRegistryValue(QStringLiteral("t")).isValid());
    // Deleting Formats removes its nested keys too, including the selected Formats\MP3, and leaves
    // the sibling General.
    reg->DeleteKey(QStringLiteral("Formats"));
    EXPECT_FALSE(reg->KeyExists());
    reg->setSubkey(QStringLiteral("General"));
    EXPECT_TRUE(reg->KeyExists());
}

// For any other host, the remote read gives the text "Error!" and the write gives false. This
// machine's host name or "localhost" works on the local store; with the key left out, the write
// goes to the selected key, as the following read from General shows.
TEST_F(Store, RemoteOperationsOnlyForThisMachine)
{
    reg->SetRegistryValue(QStringLiteral("v"), QStringLiteral("here"), RegType::Text);
    const QString key = reg->KeyRoot() + QStringLiteral("\\General");
    EXPECT_EQ(reg->ReadRemoteRegistryValue(QStringLiteral("elsewhere-host"), Hive::LocalMachine, QStringLiteral("v"), key)
                  .toString(),
              QStringLiteral("Error!"));
    EXPECT_FALSE(reg->WriteRemoteRegistryValue(QStringLiteral("elsewhere-host"), Hive::LocalMachine, QStringLiteral("v"),
                                               QStringLiteral("x"), RegType::Text, key));
    EXPECT_EQ(reg->ReadRemoteRegistryValue(QSysInfo::machineHostName(), Hive::LocalMachine, QStringLiteral("v"), key)
                  .toString(),
              QStringLiteral("here"));
    EXPECT_TRUE(reg->WriteRemoteRegistryValue(QStringLiteral("localhost"), Hive::LocalMachine, QStringLiteral("v"),
                                              QStringLiteral("there"), RegType::Text));
    EXPECT_EQ(reg->GetRegistryValue(QStringLiteral("v")).toString(), QStringLiteral("there"));
}

// TrimNull cuts at the first null, both in the returned value and in the string passed in; a
// leading null leaves nothing.
TEST(RegistryRoutines, TrimNull)
{
    QString plain = QStringLiteral("abc");
    EXPECT_EQ(RegistryRoutines::TrimNull(plain), QStringLiteral("abc"));
    QString leading = QString(QChar(0)) + QStringLiteral("abc");
    EXPECT_EQ(RegistryRoutines::TrimNull(leading), QString());
    QString middle = QStringLiteral("ab") + QChar(0) + QStringLiteral("c");
    RegistryRoutines::TrimNull(middle);
    EXPECT_EQ(middle, QStringLiteral("ab"));
}

// Fills the database path with 4096 bytes that are no database. Reads then give the default,
// writes and key creation fail, and a line mentioning the settings store reaches the journal,
// whose folder is created beforehand.
TEST(RegistryRoutines, CorruptStoreGivesDefaultsAndAJournalLine)
{
    TestHome home;
    QDir(home.path()).mkpath(QStringLiteral("Journal"));
    QFile file(SettingsDatabase::defaultFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'g'));
    file.close();

    RegistryRoutines reg;
    reg.setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\Tremolux"));
    reg.setSubkey(QStringLiteral("General"));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("x"), QStringLiteral("d")).toString(), QStringLiteral("d"));
    EXPECT_FALSE(reg.SetRegistryValue(QStringLiteral("x"), QStringLiteral("1"), RegType::Text));
    EXPECT_FALSE(reg.CreateKey());

    QFile journal(JournalFilePath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().contains("Settings store"));
    // The damaged file is kept for the user to inspect, not overwritten.
    QFile again(SettingsDatabase::defaultFilePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(4096, 'g'));
}

// GetSetting returns the passed default when nothing is stored; SaveSetting keeps the value in a
// file at the path FilePath gives for that name.
TEST(UserSettings, DefaultsAndRoundTrip)
{
    TestHome home;
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Tremolux"), QStringLiteral("General"),
                                       QStringLiteral("chkPrintToHTML"), QStringLiteral("1")),
              QStringLiteral("1"));
    UserSettings::SaveSetting(QStringLiteral("g_Audio_CD_Ripper123"), QStringLiteral("Path"), QStringLiteral("sTarget"),
                              QStringLiteral("/music/rips/"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("g_Audio_CD_Ripper123"), QStringLiteral("Path"),
                                       QStringLiteral("sTarget")),
              QStringLiteral("/music/rips/"));
    EXPECT_TRUE(QFile::exists(UserSettings::FilePath(QStringLiteral("g_Audio_CD_Ripper123"))));
}
