/*
 * Moves option values between the settings store and the dialog's controls, and from the controls
 * into the Options record. loadGroup and saveGroup point the store at one subkey and then walk a
 * list of option names, looking each up in the controls' binding table, which supplies both the
 * stored name and the conversion. GetOptions loads group after group, updates the optional view as
 * soon as the display settings are in, supplies a default end sound, and finally copies every
 * control into the record. SaveOptions writes all groups and then runs GetOptions, so the record
 * and the view reflect what was just stored. Each entry point calls prepareStore first because
 * hive, root and subkey are state kept on the shared store object.
 */
#include "OptionsLoader.h"

#include "Options.h"
#include "OptionsControls.h"
#include "RegistryRoutines.h"

#include "support/Identity.h"
#include "support/ProgramHome.h"

#include <QStringList>

namespace {

// A name without a binding is skipped silently, and the load result is ignored, so a refused value
// just leaves the control as it was. No default is passed to GetRegistryValue, so a missing value
// reaches the binding as an empty QVariant.
void loadGroup(RegistryRoutines& store, OptionsControls& controls, const char* subkey,
               std::initializer_list<const char*> names)
{
    // The subkey stays set on the store after this returns; every later reader, including
    // ReadSplashSwitch, sets its own before reading.
    store.setSubkey(QLatin1String(subkey));
    for (const char* name : names) {
        const OptionsControls::Binding* b = controls.binding(QLatin1String(name));
        if (b)
            b->load(store.GetRegistryValue(b->name));
    }
}

// Every value is written with type 1 (RegType::Text), so switches, colours and list choices are
// all kept in the binding's text form; the result of each write is discarded.
void saveGroup(RegistryRoutines& store, OptionsControls& controls, const char* subkey,
               std::initializer_list<const char*> names)
{
    store.setSubkey(QLatin1String(subkey));
    for (const char* name : names) {
        const OptionsControls::Binding* b = controls.binding(QLatin1String(name));
        if (b)
            store.SetRegistryValue(b->name, b->save(), 1);
    }
}

// Hive and root are set on every call rather than once, so a caller that pointed the same store
// elsewhere in between cannot send options to another key.
void prepareStore(RegistryRoutines& store)
{
    store.setHkey(Hive::LocalMachine);
    store.setKeyRoot(QLatin1String(Identity::SettingsRoot));
}

// A list field takes the item's number; with nothing selected it keeps what it held.
template <typename Int>
void takeNumber(const ListControl& list, Int& field)
{
    // Item text such as "128" becomes 128 through toLongLong; text that is not a number gives 0,
    // and the cast keeps only what fits in Int.
    if (list.index >= 0)
        field = static_cast<Int>(list.text().toLongLong());
}

template <typename Int>
void takeIndex(const ListControl& list, Int& field)
{
    // Unlike takeNumber and takeText, this copies the index even when it is -1, so a list with
    // nothing selected stores -1 in the field.
    field = static_cast<Int>(list.index);
}

// Same rule as takeNumber: with no selection the field keeps its earlier text.
void takeText(const ListControl& list, QString& field)
{
    if (list.index >= 0)
        field = list.text();
}

// Each option needs a line here, as well as a binding and a place in the loader's and saver's name
// lists, or the record silently keeps its old value for it.
void copyToRecord(const OptionsControls& c, Options& r)
{
    r.chkOverwriteExistingFiles = c.chkOverwriteExistingFiles.checked;
    r.chkLoadWhenWinStarts = c.chkLoadWhenWinStarts.checked;
    r.chkEraseSourceFile = c.chkEraseSourceFile.checked;
    r.chkUseProgramBrowser = c.chkUseProgramBrowser.checked;
    r.chkCloseAddWindowAfterAddingFiles = c.chkCloseAddWindowAfterAddingFiles.checked;
    r.chkTransparentOnOnTop = c.chkTransparentOnOnTop.checked;
    r.chkDisplaySplash = c.chkDisplaySplash.checked;
    r.chkDisplayPlayer = c.chkDisplayPlayer.checked;
    r.chkDisplayGridLine = c.chkDisplayGridLine.checked;
    r.chkDisplayGridHotTrack = c.chkDisplayGridHotTrack.checked;
    r.chkDisplayTitle = c.chkDisplayTitle.checked;
    r.picColor = c.picColor.colour;
    r.picTextColor = c.picTextColor.colour;

    r.Destination.ptnPathAsSource = c.ptnPathAsSource.selected;
    r.Destination.ptnPathSelected = c.ptnPathSelected.selected;
    r.Destination.txtDestPath = c.txtDestPath.text;
    r.Destination.ptnFileAsSource = c.ptnFileAsSource.selected;
    r.Destination.ptnFileAsTrack = c.ptnFileAsTrack.selected;
    r.Destination.ptnSelected = c.ptnSelected.selected;
    r.Destination.txtDestFile = c.txtDestFile.text;

    takeText(c.cboDefaultConvWAV, r.Converts.cboDefaultConvWAV);
    takeText(c.CboDefaultConvMP3, r.Converts.CboDefaultConvMP3);
    takeText(c.cboDefaultConvWMA, r.Converts.cboDefaultConvWMA);
    takeText(c.cboDefaultConvOGG, r.Converts.cboDefaultConvOGG);
    takeText(c.cboDefaultConvAPE, r.Converts.cboDefaultConvAPE);

    r.Events.chkOpenDestFolder = c.chkOpenDestFolder.checked;
    r.Events.chkTurnOffComputer = c.chkTurnOffComputer.checked;
    r.Events.chkPlaySound = c.chkPlaySound.checked;
    // The record gets the tip, which holds the full path, not the file name shown in the text.
    r.Events.txtPlayAtEnd = c.txtPlayAtEnd.tip;
    r.Events.chkNoticeApp = c.chkNoticeApp.checked;
    r.Events.txtAppNotice = c.txtAppNotice.text;

    takeNumber(c.cboBitrateWAV, r.cboBitrateWAV);
    takeNumber(c.cboSamplesWAV, r.cboSamplesWAV);
    takeIndex(c.cboChannelsWAV, r.cboChannelsWAV);
    takeNumber(c.cboMP3Bit, r.cboMP3Bit);
    takeIndex(c.cboQualityMP3, r.cboQualityMP3);
    takeNumber(c.cboMP3VBRBit, r.cboMP3VBRBit);
    r.chkMP3VBR = c.chkMP3VBR.checked;
    r.chkCopyTagsSourceMP3 = c.chkCopyTagsSourceMP3.checked;
    takeIndex(c.cboWMACodecs, r.cboWMACodecs);
    takeIndex(c.cboWMAFormat, r.cboWMAFormat);
    r.chkCopyTagsSourceWMA = c.chkCopyTagsSourceWMA.checked;
    r.ptnQualityOGG = c.ptnQualityOGG.selected;
    // The slider value is narrowed to the record's 16-bit field.
    r.sldOggQual = static_cast<qint16>(c.sldOggQual.value);
    r.optOggBit = c.optOggBit.selected;
    takeNumber(c.cboOggBitNom, r.cboOggBitNom);
    r.chkCopyTagsSourceOGG = c.chkCopyTagsSourceOGG.checked;
    takeIndex(c.cboAPELevel, r.cboAPELevel);
    r.chkCopyTagsSourceAPE = c.chkCopyTagsSourceAPE.checked;

    r.Tags.txtTagArtist = c.txtTagArtist.text;
    r.Tags.txtTagSong = c.txtTagSong.text;
    r.Tags.txtTagAlbum = c.txtTagAlbum.text;
    r.Tags.txtTagGenre = c.txtTagGenre.text;
    r.Tags.txtTagTrack = c.txtTagTrack.text;
    r.Tags.txtTagYear = c.txtTagYear.text;
    r.Tags.txtTagComment = c.txtTagComment.text;
}

} // namespace

void GetOptions(RegistryRoutines& store, OptionsControls& c, Options& record, OptionsView* view)
{
    prepareStore(store);
    // These display settings are loaded first so the view can show the title colours and grid
    // switches straight away, before the remaining General values are read.
    loadGroup(store, c, "General",
              {"chkUseProgramBrowser", "chkCloseAddWindowAfterAddingFiles", "chkTransparentOnOnTop",
               "chkDisplayPlayer", "chkDisplayGridHotTrack", "chkDisplayTitle", "chkDisplayGridLine",
               "picColor", "picTextColor"});
    if (view) {
        view->applyTitleColours(c.picColor.colour, c.picTextColor.colour);
        view->applyGridSwitches(c.chkDisplayGridLine.checked, c.chkDisplayGridHotTrack.checked);
    }
    loadGroup(store, c, "General",
              {"chkOverwriteExistingFiles", "chkEraseSourceFile", "chkLoadWhenWinStarts", "chkDisplaySplash"});
    loadGroup(store, c, "Destination",
              {"ptnPathAsSource", "ptnPathSelected", "txtDestPath", "ptnFileAsSource", "ptnFileAsTrack",
               "ptnSelected", "txtDestFile"});
    loadGroup(store, c, "Converts",
              {"cboDefaultConvWAV", "CboDefaultConvMP3", "cboDefaultConvWMA", "cboDefaultConvOGG",
               "cboDefaultConvAPE"});
    loadGroup(store, c, "Events", {"chkOpenDestFolder", "chkTurnOffComputer", "chkPlaySound", "txtPlayAtEnd"});
    // With no stored sound, the bundled notify.wav is used, split the same way as a loaded value:
    // the full path under the program home in the tip, only the file name in the text.
    if (c.txtPlayAtEnd.text.isEmpty()) {
        c.txtPlayAtEnd.tip = ProgramHome::file(QStringLiteral("sound/notify.wav"));
        c.txtPlayAtEnd.text = QStringLiteral("notify.wav");
    }
    loadGroup(store, c, "Events", {"chkNoticeApp", "txtAppNotice"});
    loadGroup(store, c, "Formats\\WAV", {"cboBitrateWAV", "cboSamplesWAV", "cboChannelsWAV"});
    loadGroup(store, c, "Formats\\MP3",
              {"cboMP3Bit", "cboQualityMP3", "cboMP3VBRBit", "chkMP3VBR", "chkCopyTagsSourceMP3"});
    loadGroup(store, c, "Formats\\WMA", {"cboWMACodecs", "cboWMAFormat", "chkCopyTagsSourceWMA"});
    loadGroup(store, c, "Formats\\OGG",
              {"ptnQualityOGG", "sldOggQual", "optOggBit", "cboOggBitNom", "chkCopyTagsSourceOGG"});
    loadGroup(store, c, "Formats\\APE", {"cboAPELevel", "chkCopyTagsSourceAPE"});
    loadGroup(store, c, "Tags",
              {"txtTagAlbum", "txtTagArtist", "txtTagComment", "txtTagGenre", "txtTagSong", "txtTagTrack",
               "txtTagYear"});
    // Copying happens only after every group has been loaded, so the record never mixes new and
    // old values from one load.
    copyToRecord(c, record);
    // Title and player switches are applied from the record, after the copy, unlike the colours
    // and grid, which were applied from the controls earlier.
    if (view)
        view->applyTitleAndPlayer(record.chkDisplayTitle, record.chkDisplayPlayer);
}

void SaveOptions(RegistryRoutines& store, OptionsControls& c, Options& record, OptionsView* view)
{
    prepareStore(store);
    saveGroup(store, c, "General",
              {"chkDisplayPlayer", "chkDisplayGridHotTrack", "chkDisplayTitle", "chkDisplayGridLine", "picColor",
               "picTextColor", "chkOverwriteExistingFiles", "chkEraseSourceFile", "chkLoadWhenWinStarts",
               "chkUseProgramBrowser", "chkCloseAddWindowAfterAddingFiles", "chkTransparentOnOnTop",
               "chkDisplaySplash"});
    // A trailing "/" is added before writing: "C:/out" is stored as "C:/out/", a path already
    // ending in "/" is left alone, and an empty path becomes "/".
    if (!c.txtDestPath.text.endsWith(QLatin1Char('/')))
        c.txtDestPath.text += QLatin1Char('/');
    saveGroup(store, c, "Destination",
              {"ptnPathAsSource", "ptnPathSelected", "txtDestPath", "ptnFileAsSource", "ptnFileAsTrack",
               "ptnSelected", "txtDestFile"});
    saveGroup(store, c, "Converts",
              {"cboDefaultConvWAV", "CboDefaultConvMP3", "cboDefaultConvWMA", "cboDefaultConvOGG",
               "cboDefaultConvAPE"});
    saveGroup(store, c, "Events",
              {"chkOpenDestFolder", "chkTurnOffComputer", "chkPlaySound", "txtPlayAtEnd", "chkNoticeApp",
               "txtAppNotice"});
    saveGroup(store, c, "Formats\\WAV", {"cboBitrateWAV", "cboSamplesWAV", "cboChannelsWAV"});
    saveGroup(store, c, "Formats\\MP3",
              {"cboMP3Bit", "cboQualityMP3", "cboMP3VBRBit", "chkMP3VBR", "chkCopyTagsSourceMP3"});
    saveGroup(store, c, "Formats\\WMA", {"cboWMACodecs", "cboWMAFormat", "chkCopyTagsSourceWMA"});
    saveGroup(store, c, "Formats\\OGG",
              {"ptnQualityOGG", "sldOggQual", "optOggBit", "cboOggBitNom", "chkCopyTagsSourceOGG"});
    saveGroup(store, c, "Formats\\APE", {"cboAPELevel", "chkCopyTagsSourceAPE"});
    saveGroup(store, c, "Tags",
              {"txtTagArtist", "txtTagAlbum", "txtTagComment", "txtTagGenre", "txtTagSong", "txtTagTrack",
               "txtTagYear"});
    // Loading again runs each stored value back through its binding, so the controls, the record
    // and the view all show what the store now holds, including the added "/".
    GetOptions(store, c, record, view);
}

bool ReadSplashSwitch(RegistryRoutines& store)
{
    prepareStore(store);
    store.setSubkey(QStringLiteral("General"));
    // Only the trimmed text "1" counts as on: " 1 " is on, while "True", "0" or a missing value
    // are off.
    return store.GetRegistryValue(QStringLiteral("chkDisplaySplash")).toString().trimmed() == QStringLiteral("1");
}
