/*
 * Sets up the program home on first run. It copies bundled Qt resources into the home unless they
 * are already there, makes the journal folder, and writes a fresh settings store. The store is
 * filled through `RegistryRoutines`: every subkey from `SettingsSubkeys`, every value from
 * `presets`, and a `Display` key under a second root. Writing goes to a ".new" file that replaces
 * nothing and is renamed to the store path only when every write succeeded. The store file's
 * existence is the sole sign that installation has happened.
 */
#include "FirstRunInstaller.h"

#include "RegistryRoutines.h"
#include "SettingsDatabase.h"

#include "support/Identity.h"
#include "support/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// A file already in the home is kept; a failed copy is silently skipped.
void copyResource(const QString& resource, const QString& relative)
{
    const QString target = ProgramHome::file(relative);
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFile::copy(resource, target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// `value` is a `QString` because some presets are computed at run time: the home path, the sound
// path and the colours.
struct Preset
{
    const char* subkey;
    const char* name;
    QString value;
};

// Packs red into the low byte, as the colour options store it. For example, (0x2F, 0x5D, 0x8C)
// gives 0x8C5D2F, written as "9198895", and white gives "16777215".
QString colourText(int r, int g, int b)
{
    return QString::number(r | (g << 8) | (b << 16));
}

// Each subkey here must be one created from `SettingsSubkeys`. Values use the text forms the
// controls accept: "0"/"1" for check boxes, "True"/"False" for option buttons, and item texts or
// indexes for lists.
QList<Preset> presets()
{
    const QString home = QDir::homePath() + QLatin1Char('/');
    return {
        {"General", "chkOverwriteExistingFiles", "0"},
        {"General", "chkLoadWhenWinStarts", "0"},
        {"General", "chkEraseSourceFile", "0"},
        {"General", "chkUseProgramBrowser", "0"},
        {"General", "chkCloseAddWindowAfterAddingFiles", "1"},
        {"General", "chkTransparentOnOnTop", "0"},
        {"General", "chkDisplaySplash", "1"},
        {"General", "chkDisplayPlayer", "1"},
        {"General", "chkDisplayGridLine", "1"},
        {"General", "chkDisplayGridHotTrack", "1"},
        {"General", "chkDisplayTitle", "1"},
        {"General", "picColor", colourText(0x2F, 0x5D, 0x8C)},
        {"General", "picTextColor", colourText(0xFF, 0xFF, 0xFF)},
        {"Destination", "ptnPathAsSource", "True"},
        {"Destination", "ptnPathSelected", "False"},
        {"Destination", "txtDestPath", home},
        {"Destination", "ptnFileAsSource", "True"},
        {"Destination", "ptnFileAsTrack", "False"},
        {"Destination", "ptnSelected", "False"},
        {"Destination", "txtDestFile", ""},
        {"Converts", "cboDefaultConvWAV", "MP3"},
        {"Converts", "CboDefaultConvMP3", "OGG"},
        {"Converts", "cboDefaultConvWMA", "MP3"},
        {"Converts", "cboDefaultConvOGG", "MP3"},
        {"Converts", "cboDefaultConvAPE", "MP3"},
        {"Events", "chkOpenDestFolder", "0"},
        {"Events", "chkTurnOffComputer", "0"},
        {"Events", "chkPlaySound", "0"},
        {"Events", "txtPlayAtEnd", ProgramHome::file(QStringLiteral("sound/notify.wav"))},
        {"Events", "chkNoticeApp", "0"},
        {"Events", "txtAppNotice", ""},
        {"Formats\\WAV", "cboBitrateWAV", "44100"},
        {"Formats\\WAV", "cboSamplesWAV", "16"},
        {"Formats\\WAV", "cboChannelsWAV", "1"},
        {"Formats\\MP3", "cboMP3Bit", "128"},
        {"Formats\\MP3", "cboQualityMP3", "2"},
        {"Formats\\MP3", "cboMP3VBRBit", "256"},
        {"Formats\\MP3", "chkMP3VBR", "0"},
        {"Formats\\MP3", "chkCopyTagsSourceMP3", "1"},
        {"Formats\\WMA", "cboWMACodecs", "0"},
        {"Formats\\WMA", "cboWMAFormat", "0"},
        {"Formats\\WMA", "chkCopyTagsSourceWMA", "1"},
        {"Formats\\OGG", "ptnQualityOGG", "True"},
        {"Formats\\OGG", "sldOggQual", "50"},
        {"Formats\\OGG", "optOggBit", "False"},
        {"Formats\\OGG", "cboOggBitNom", "128"},
        {"Formats\\OGG", "chkCopyTagsSourceOGG", "1"},
        {"Formats\\APE", "cboAPELevel", "1"},
        {"Formats\\APE", "chkCopyTagsSourceAPE", "1"},
        {"Tags", "txtTagArtist", ""},
        {"Tags", "txtTagSong", ""},
        {"Tags", "txtTagAlbum", ""},
        {"Tags", "txtTagGenre", ""},
        {"Tags", "txtTagTrack", ""},
        {"Tags", "txtTagYear", ""},
        {"Tags", "txtTagComment", ""},
    };
}

} // namespace

namespace FirstRunInstaller {

// A backslash separates nested key levels, as in "Formats\WAV".
QStringList SettingsSubkeys()
{
    return {QStringLiteral("General"),      QStringLiteral("Destination"),  QStringLiteral("Converts"),
            QStringLiteral("Events"),       QStringLiteral("Formats\\WAV"), QStringLiteral("Formats\\MP3"),
            QStringLiteral("Formats\\WMA"), QStringLiteral("Formats\\OGG"), QStringLiteral("Formats\\APE"),
            QStringLiteral("Tags")};
}

bool InstallIfNeeded()
{
    const QString store = SettingsDatabase::defaultFilePath();
    // An existing store means an installed home, so nothing at all is changed.
    if (QFileInfo::exists(store))
        return false;
    // Without the home folder nothing below could be written.
    if (!QDir().mkpath(ProgramHome::path()))
        return false;
    copyResource(QStringLiteral(":/trans/eng.txt"), QStringLiteral("trans/eng.txt"));
    copyResource(QStringLiteral(":/sound/notify.wav"), QStringLiteral("sound/notify.wav"));
    copyResource(QStringLiteral(":/FastDirs"), QStringLiteral("FastDirs"));
    // The result is ignored; only the store decides whether installation succeeded.
    QDir().mkpath(ProgramHome::file(QStringLiteral("Journal")));

    // Build the store under a temporary name and move it into place whole, so that an
    // interrupted installation leaves no half-filled store behind and simply runs again.
    const QString partial = store + QStringLiteral(".new");
    // Removes a leftover from an interrupted earlier run so it is not built upon.
    QFile::remove(partial);
    {
        // The enclosing block ends `reg`'s lifetime before the rename at the end.
        RegistryRoutines reg(partial);
        // Entries go under the `LocalMachine` hive and the `Identity::SettingsRoot` key root;
        // `setSubkey` then selects each preset's subkey in turn.
        reg.setHkey(Hive::LocalMachine);
        reg.setKeyRoot(QLatin1String(Identity::SettingsRoot));
        bool ok = true;
        // The call comes before `&& ok`, so every key is still attempted after one fails.
        for (const QString& subkey : SettingsSubkeys())
            ok = reg.CreateKey(subkey) && ok;
        for (const Preset& p : presets()) {
            // The subkey is set for each preset because consecutive presets may belong to
            // different subkeys.
            reg.setSubkey(QLatin1String(p.subkey));
            ok = reg.SetRegistryValue(QLatin1String(p.name), p.value, RegType::Text) && ok;
        }
        // The `Display` values live under a separate root from the option subkeys.
        reg.setKeyRoot(QLatin1String(Identity::FilesDirRoot));
        ok = reg.CreateKey(QStringLiteral("Display")) && ok;
        reg.setSubkey(QStringLiteral("Display"));
        ok = reg.SetRegistryValue(QStringLiteral("FastMode"), QStringLiteral("0"), RegType::Text) && ok;
        ok = reg.SetRegistryValue(QStringLiteral("FastNav"), QStringLiteral("1"), RegType::Text) && ok;
        // On any failed write the partial file is dropped and the store stays missing, so the next
        // start installs again.
        if (!ok) {
            QFile::remove(partial);
            return false;
        }
    }
    // The answer is the rename's result; the store path did not exist at the check above.
    return QFile::rename(partial, store);
}

} // namespace FirstRunInstaller
