/*
 * Exercises loading and saving of options between the settings store, the control models and the
 * Options record. A fixture creates every settings subkey empty in a test home; each test writes
 * text values with put, runs GetOptions or SaveOptions, then checks the record, the controls or
 * the stored text. A stub WMA catalog supplies codec-dependent format lists, and a recording view
 * logs the display calls the loader makes, so both the data path and the order of view updates can
 * be checked.
 */
#include "settings/DefaultTargetFormat.h"
#include "settings/FirstRunInstaller.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"
#include "support/ProgramHome.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Two codecs with different format lists, enough to see the lists follow the codec.
class TwoCodecs : public WmaCatalog
{
public:
    QStringList WmaCodecs() const override { return {QStringLiteral("first"), QStringLiteral("second")}; }
    // Codec 0 yields two formats and any other index three, so a test can tell which codec's list
    // the format control holds.
    QStringList WmaFormats(int codec) const override
    {
        if (codec == 0)
            return {QStringLiteral("a0"), QStringLiteral("a1")};
        return {QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("b2")};
    }
};

// Logs each view callback as one text line in call order; bool arguments go through the int
// overload of arg and so appear as 0 or 1.
class RecordingView : public OptionsView
{
public:
    void applyTitleColours(qint32 b, qint32 t) override { calls << QStringLiteral("colours %1 %2").arg(b).arg(t); }
    void applyGridSwitches(bool l, bool h) override { calls << QStringLiteral("grid %1 %2").arg(l).arg(h); }
    void applyTitleAndPlayer(bool t, bool p) override { calls << QStringLiteral("title %1 %2").arg(t).arg(p); }
    QStringList calls;
};

class Loader : public ::testing::Test
{
protected:
    // Only keys are created, not values, so every read in a test starts from a missing value
    // unless the test puts one.
    void SetUp() override
    {
        reg.setHkey(Hive::LocalMachine);
        reg.setKeyRoot(QStringLiteral("SOFTWARE\\Brisklane\\Tremolux"));
        for (const QString& k : FirstRunInstaller::SettingsSubkeys())
            reg.CreateKey(k);
    }
    // Every value is written as text, as the loader finds it in the store; the write must succeed
    // or the test stops.
    void put(const char* subkey, const char* name, const QString& value)
    {
        reg.setSubkey(QLatin1String(subkey));
        ASSERT_TRUE(reg.SetRegistryValue(QLatin1String(name), value, RegType::Text));
    }
    QString stored(const char* subkey, const char* name)
    {
        reg.setSubkey(QLatin1String(subkey));
        return reg.GetRegistryValue(QLatin1String(name)).toString();
    }

    // Members are built in declaration order, so the test home exists before the store object is
    // created and is destroyed after it.
    TestHome home;
    RegistryRoutines reg;
    TwoCodecs wma;
    // The controls take the stub catalog, so the WMA codec and format lists come from TwoCodecs.
    OptionsControls controls{&wma};
    Options record;
};

} // namespace

// With keys present but no values, check boxes read false, numbers and colours 0, text empty and
// every default conversion target "WAV", while the end-of-job sound falls back to notify.wav under
// the program home. The view is told about colours, grid and title in that order, all with zeros.
TEST_F(Loader, EmptyStoreGivesTheMissingValues)
{
    RecordingView view;
    GetOptions(reg, controls, record, &view);
    EXPECT_FALSE(record.chkOverwriteExistingFiles);
    EXPECT_FALSE(record.chkDisplayTitle);
    EXPECT_EQ(record.picColor, 0);
    EXPECT_EQ(record.picTextColor, 0);
    EXPECT_FALSE(record.Destination.ptnPathAsSource);
    EXPECT_EQ(record.Destination.txtDestPath, QString());
    for (const QString* f : {&record.Converts.cboDefaultConvWAV, &record.Converts.CboDefaultConvMP3,
                             &record.Converts.cboDefaultConvWMA, &record.Converts.cboDefaultConvOGG,
                             &record.Converts.cboDefaultConvAPE})
        EXPECT_EQ(*f, QStringLiteral("WAV"));
    EXPECT_EQ(record.cboChannelsWAV, 0);
    EXPECT_EQ(record.cboQualityMP3, 0);
    EXPECT_EQ(record.cboWMACodecs, 0);
    EXPECT_EQ(record.cboWMAFormat, 0);
    EXPECT_EQ(record.cboAPELevel, 0);
    EXPECT_EQ(record.sldOggQual, 0);
    EXPECT_EQ(record.cboBitrateWAV, 0);
    EXPECT_EQ(record.cboMP3Bit, 0);
    EXPECT_EQ(record.cboOggBitNom, 0);
    EXPECT_EQ(record.Events.txtPlayAtEnd, ProgramHome::file(QStringLiteral("sound/notify.wav")));
    EXPECT_EQ(record.Tags.txtTagArtist, QString());
    EXPECT_EQ(view.calls, (QStringList{QStringLiteral("colours 0 0"), QStringLiteral("grid 0 0"),
                                       QStringLiteral("title 0 0")}));
}

TEST_F(Loader, StoredValuesReachTheRecord)
{
    put("General", "chkDisplayTitle", QStringLiteral("1"));
    put("General", "picColor", QStringLiteral("255"));
    put("Destination", "ptnPathSelected", QStringLiteral("True"));
    put("Destination", "txtDestPath", QStringLiteral("/music/out/"));
    // Stored in lower case; the loader must give it back upper-cased as "OGG".
    put("Converts", "CboDefaultConvMP3", QStringLiteral("ogg"));
    put("Formats\\WAV", "cboBitrateWAV", QStringLiteral("22050"));
    put("Formats\\WAV", "cboChannelsWAV", QStringLiteral("1"));
    put("Formats\\MP3", "cboMP3Bit", QStringLiteral("192"));
    put("Formats\\MP3", "cboQualityMP3", QStringLiteral("8"));
    // Codec 1 selects the three-entry format list, which is what makes format index 2 acceptable.
    put("Formats\\WMA", "cboWMACodecs", QStringLiteral("1"));
    put("Formats\\WMA", "cboWMAFormat", QStringLiteral("2"));
    put("Formats\\OGG", "sldOggQual", QStringLiteral("75"));
    put("Formats\\OGG", "optOggBit", QStringLiteral("True"));
    put("Formats\\APE", "cboAPELevel", QStringLiteral("4"));
    put("Tags", "txtTagArtist", QStringLiteral("Somebody"));
    GetOptions(reg, controls, record, nullptr);
    EXPECT_TRUE(record.chkDisplayTitle);
    EXPECT_EQ(record.picColor, 255);
    EXPECT_TRUE(record.Destination.ptnPathSelected);
    EXPECT_EQ(record.Destination.txtDestPath, QStringLiteral("/music/out/"));
    EXPECT_EQ(record.Converts.CboDefaultConvMP3, QStringLiteral("OGG"));
    EXPECT_EQ(record.cboBitrateWAV, 22050);
    EXPECT_EQ(record.cboChannelsWAV, 1);
    EXPECT_EQ(record.cboMP3Bit, 192);
    EXPECT_EQ(record.cboQualityMP3, 8);
    EXPECT_EQ(record.cboWMACodecs, 1);
    EXPECT_EQ(record.cboWMAFormat, 2);
    EXPECT_EQ(controls.cboWMAFormat.items.size(), 3);
    EXPECT_EQ(record.sldOggQual, 75);
    EXPECT_TRUE(record.optOggBit);
    EXPECT_EQ(record.cboAPELevel, 4);
    EXPECT_EQ(record.Tags.txtTagArtist, QStringLiteral("Somebody"));
}

// The first load puts known good values into record and controls; the second load meets a refused
// value for each, and each field must still hold what the first load gave it.
TEST_F(Loader, RefusedValuesLeaveControlAndFieldAsTheyWere)
{
    put("Formats\\WAV", "cboBitrateWAV", QStringLiteral("44100"));
    put("General", "chkEraseSourceFile", QStringLiteral("1"));
    put("Formats\\WMA", "cboWMACodecs", QStringLiteral("0"));
    put("Formats\\APE", "cboAPELevel", QStringLiteral("2"));
    put("Formats\\OGG", "sldOggQual", QStringLiteral("40"));
    GetOptions(reg, controls, record, nullptr);
    ASSERT_EQ(record.cboBitrateWAV, 44100);
    ASSERT_TRUE(record.chkEraseSourceFile);

    put("Formats\\WAV", "cboBitrateWAV", QStringLiteral("48000"));  // not an item
    put("General", "chkEraseSourceFile", QStringLiteral("True"));   // a check box takes numbers
    put("Formats\\WMA", "cboWMACodecs", QStringLiteral("5"));       // beyond the engine's list
    put("Formats\\APE", "cboAPELevel", QStringLiteral("7"));        // index out of range
    put("Formats\\OGG", "sldOggQual", QStringLiteral("101"));       // beyond the slider
    GetOptions(reg, controls, record, nullptr);
    EXPECT_EQ(record.cboBitrateWAV, 44100);
    EXPECT_TRUE(record.chkEraseSourceFile);
    EXPECT_EQ(record.cboWMACodecs, 0);
    // A refused codec index must also leave the format list as codec 0's two entries.
    EXPECT_EQ(controls.cboWMAFormat.items, (QStringList{QStringLiteral("a0"), QStringLiteral("a1")}));
    EXPECT_EQ(record.cboAPELevel, 2);
    EXPECT_EQ(record.sldOggQual, 40);
}

// Both buttons of one group are stored as set; after loading only ptnFileAsTrack stays set, and
// the group's other buttons, ptnSelected included, are cleared.
TEST_F(Loader, OptionButtonsOfAGroupExcludeEachOther)
{
    put("Destination", "ptnFileAsSource", QStringLiteral("True"));
    put("Destination", "ptnFileAsTrack", QStringLiteral("True"));
    GetOptions(reg, controls, record, nullptr);
    EXPECT_FALSE(record.Destination.ptnFileAsSource);
    EXPECT_TRUE(record.Destination.ptnFileAsTrack);
    EXPECT_FALSE(record.Destination.ptnSelected);
}

// A stored sound path that ends in a separator names no file, so the default under the program
// home is used; the text control shows only the file name in both cases.
TEST_F(Loader, SoundPathEndingInASeparatorFallsBackToTheDefault)
{
    put("Events", "txtPlayAtEnd", QStringLiteral("/music/sounds/"));
    GetOptions(reg, controls, record, nullptr);
    EXPECT_EQ(record.Events.txtPlayAtEnd, ProgramHome::file(QStringLiteral("sound/notify.wav")));
    EXPECT_EQ(controls.txtPlayAtEnd.text, QStringLiteral("notify.wav"));

    put("Events", "txtPlayAtEnd", QStringLiteral("/music/sounds/ding.wav"));
    GetOptions(reg, controls, record, nullptr);
    EXPECT_EQ(record.Events.txtPlayAtEnd, QStringLiteral("/music/sounds/ding.wav"));
    EXPECT_EQ(controls.txtPlayAtEnd.text, QStringLiteral("ding.wav"));
}

// Loads first so the combo boxes have their item lists, then changes the controls directly and
// saves. The store must hold text forms: check boxes as "1", option buttons as "True" or "False",
// colours in decimal (0x00FFFFFF is 16777215), and an empty destination path as "/". The save also
// refreshes the record from the controls.
TEST_F(Loader, SaveWritesTextFormsAndLoadsAgain)
{
    GetOptions(reg, controls, record, nullptr);
    controls.chkOverwriteExistingFiles.checked = true;
    controls.selectOption(controls.ptnPathSelected, true);
    controls.txtDestPath.text.clear();
    // Selects by item text, since a bitrate is stored as its item text and not as its index.
    controls.cboMP3Bit.index = controls.cboMP3Bit.items.indexOf(QStringLiteral("320"));
    controls.cboChannelsWAV.index = 1;
    controls.picTextColor.colour = 0x00FFFFFF;
    controls.txtTagYear.text = QStringLiteral("1999");
    SaveOptions(reg, controls, record, nullptr);

    EXPECT_EQ(stored("General", "chkOverwriteExistingFiles"), QStringLiteral("1"));
    EXPECT_EQ(stored("Destination", "ptnPathSelected"), QStringLiteral("True"));
    EXPECT_EQ(stored("Destination", "ptnPathAsSource"), QStringLiteral("False"));
    EXPECT_EQ(stored("Destination", "txtDestPath"), QStringLiteral("/")); // empty gets its separator
    EXPECT_EQ(stored("Formats\\MP3", "cboMP3Bit"), QStringLiteral("320"));
    EXPECT_EQ(stored("Formats\\MP3", "cboMP3VBRBit"), QString()); // nothing selected, nothing to name
    EXPECT_EQ(stored("Formats\\WAV", "cboChannelsWAV"), QStringLiteral("1"));
    EXPECT_EQ(stored("Events", "txtPlayAtEnd"), ProgramHome::file(QStringLiteral("sound/notify.wav")));
    EXPECT_EQ(stored("General", "picTextColor"), QStringLiteral("16777215"));

    EXPECT_TRUE(record.chkOverwriteExistingFiles);
    EXPECT_EQ(record.cboMP3Bit, 320);
    EXPECT_EQ(record.picTextColor, 0xFFFFFF);
    EXPECT_EQ(record.Tags.txtTagYear, QStringLiteral("1999"));
}

// The five default targets are set for WAV, MP3, WMA, OGG and APE sources in that order, so ".wav"
// gives "MP3" and ".mp3" gives "OGG". Matching ignores case and folders; a bare ".mp3" with no
// name before it and an unknown ending both give empty text.
TEST(DefaultTargetFormat, ByEndingWithoutCase)
{
    tOptions.Converts = {QStringLiteral("MP3"), QStringLiteral("OGG"), QStringLiteral("WAV"), QStringLiteral("APE"),
                         QStringLiteral("WMA")};
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("song.wav")), QStringLiteral("MP3"));
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("/x/SONG.MP3")), QStringLiteral("OGG"));
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("a.Wma")), QStringLiteral("WAV"));
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("a.ogg")), QStringLiteral("APE"));
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("a.ape")), QStringLiteral("WMA"));
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral(".mp3")), QString());
    EXPECT_EQ(DefaultTargetFormat(QStringLiteral("a.flac")), QString());
    // tOptions is shared by the whole test program, so it is put back to a default Options before
    // the test ends.
    tOptions = Options{};
}
