/*
 * Checks the first-run installer against a fresh test home. The first call must lay down the
 * settings database, the support files, the journal folder and every settings key, and loading
 * options afterwards must yield the installed defaults. A second call on the now-populated home
 * must report that nothing was done and must keep a value changed in between.
 */
#include "settings/FirstRunInstaller.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"
#include "settings/SettingsDatabase.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(FirstRunInstaller, SetsUpAFreshHomeOnce)
{
    TestHome home;
    ASSERT_TRUE(FirstRunInstaller::InstallIfNeeded());
    for (const char* file : {"settings.db", "trans/eng.txt", "sound/notify.wav", "FastDirs"})
        EXPECT_TRUE(QFile::exists(home.file(QLatin1String(file)))) << file;
    EXPECT_TRUE(QDir(home.file(QStringLiteral("Journal"))).exists());
    // No leftover copy of the database with the ".new" suffix may remain next to the real one.
    EXPECT_FALSE(QFile::exists(SettingsDatabase::defaultFilePath() + QStringLiteral(".new")));

    RegistryRoutines reg;
    reg.setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\Tremolux"));
    // Every subkey the installer lists must exist under the program's key root; the loader fixture
    // creates keys from the same list.
    for (const QString& subkey : FirstRunInstaller::SettingsSubkeys()) {
        reg.setSubkey(subkey);
        EXPECT_TRUE(reg.KeyExists()) << subkey.toStdString();
    }
    reg.setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\FilesDir"));
    reg.setSubkey(QStringLiteral("Display"));
    EXPECT_TRUE(reg.KeyExists());

    Options record;
    OptionsControls controls;
    // A null view means the loader only fills the record and the controls.
    GetOptions(reg, controls, record, nullptr);
    EXPECT_TRUE(record.Destination.ptnPathAsSource);
    EXPECT_TRUE(record.Destination.ptnFileAsSource);
    EXPECT_EQ(record.cboBitrateWAV, 44100);
    EXPECT_EQ(record.cboSamplesWAV, 16);
    EXPECT_EQ(record.cboChannelsWAV, 1);
    EXPECT_EQ(record.cboMP3Bit, 128);
    EXPECT_FALSE(record.chkMP3VBR);
    EXPECT_TRUE(record.ptnQualityOGG);
    EXPECT_EQ(record.sldOggQual, 50);
    EXPECT_EQ(record.cboAPELevel, 1);
    EXPECT_TRUE(record.chkDisplayTitle && record.chkDisplayPlayer && record.chkDisplayGridLine);
    EXPECT_NE(record.picColor, record.picTextColor);
    EXPECT_EQ(record.Converts.cboDefaultConvWAV, QStringLiteral("MP3"));

    // An existing home is left alone, changed values included.
    reg.setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\Tremolux"));
    reg.setSubkey(QStringLiteral("Formats\\MP3"));
    reg.SetRegistryValue(QStringLiteral("cboMP3Bit"), QStringLiteral("320"), RegType::Text);
    // False here signals that the home was already set up, and the 320 written just above proves
    // the install did not overwrite stored values.
    EXPECT_FALSE(FirstRunInstaller::InstallIfNeeded());
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("cboMP3Bit")).toString(), QStringLiteral("320"));
}
