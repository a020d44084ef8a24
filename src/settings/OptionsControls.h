#pragma once

#include "OptionControls.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Lists the conversion engine offers for WMA: codec names, and the formats of one codec.
class WmaCatalog
{
public:
    virtual ~WmaCatalog() = default;
    virtual QStringList WmaCodecs() const = 0;
    virtual QStringList WmaFormats(int codecIndex) const = 0;
};

// Every control of the options dialog that edits a stored option, by the option's name.
// The options dialog binds its widgets to these states; the loader and the saver work on
// them without any window.
class OptionsControls
{
public:
    explicit OptionsControls(const WmaCatalog* wma = nullptr);
    OptionsControls(const OptionsControls&) = delete;
    OptionsControls& operator=(const OptionsControls&) = delete;

    // General and view
    CheckBoxControl chkOverwriteExistingFiles, chkLoadWhenWinStarts, chkEraseSourceFile,
        chkUseProgramBrowser, chkCloseAddWindowAfterAddingFiles, chkTransparentOnOnTop,
        chkDisplaySplash, chkDisplayPlayer, chkDisplayGridLine, chkDisplayGridHotTrack, chkDisplayTitle;
    ColourControl picColor, picTextColor;
    // Destination
    OptionButtonControl ptnPathAsSource{false, 1}, ptnPathSelected{false, 1};
    TextControl txtDestPath;
    OptionButtonControl ptnFileAsSource{false, 2}, ptnFileAsTrack{false, 2}, ptnSelected{false, 2};
    TextControl txtDestFile;
    // Converts
    ListControl cboDefaultConvWAV, CboDefaultConvMP3, cboDefaultConvWMA, cboDefaultConvOGG, cboDefaultConvAPE;
    // Events
    CheckBoxControl chkOpenDestFolder, chkTurnOffComputer, chkPlaySound, chkNoticeApp;
    TextControl txtPlayAtEnd; // shows the file name; its tip holds the full path
    TextControl txtAppNotice;
    // Formats
    ListControl cboBitrateWAV, cboSamplesWAV, cboChannelsWAV;
    ListControl cboMP3Bit, cboQualityMP3, cboMP3VBRBit;
    CheckBoxControl chkMP3VBR, chkCopyTagsSourceMP3;
    ListControl cboWMACodecs, cboWMAFormat;
    CheckBoxControl chkCopyTagsSourceWMA;
    OptionButtonControl ptnQualityOGG{false, 3}, optOggBit{false, 3};
    SliderControl sldOggQual;
    ListControl cboOggBitNom;
    CheckBoxControl chkCopyTagsSourceOGG;
    ListControl cboAPELevel;
    CheckBoxControl chkCopyTagsSourceAPE;
    // Tags
    TextControl txtTagArtist, txtTagSong, txtTagAlbum, txtTagGenre, txtTagTrack, txtTagYear, txtTagComment;

    // How a stored value reaches a control and back.
    struct Binding
    {
        QString subkey;
        QString name;
        std::function<bool(const QVariant&)> load; // false when the control refuses the value
        std::function<QString()> save;            // the stored text form
    };
    const Binding* binding(const QString& name) const;

    // Selecting an option button clears the others of its group.
    void selectOption(OptionButtonControl& button, bool value);
    // Choosing a WMA codec refills the format list from the engine and selects its first format.
    bool selectWmaCodec(const QVariant& stored);

    static QStringList targetFormats();
    static QStringList mp3Bitrates();
    static QStringList mp3Qualities();
    static QStringList oggBitrates();
    static QStringList apeLevels();

private:
    std::vector<OptionButtonControl*> groupOf(int group);
    void bind(const QString& subkey, const QString& name, CheckBoxControl& c);
    void bind(const QString& subkey, const QString& name, OptionButtonControl& c);
    void bind(const QString& subkey, const QString& name, ColourControl& c);
    void bind(const QString& subkey, const QString& name, TextControl& c);
    void bindByText(const QString& subkey, const QString& name, ListControl& c);
    void bindByIndex(const QString& subkey, const QString& name, ListControl& c);
    void bind(const QString& subkey, const QString& name, SliderControl& c);

    const WmaCatalog* m_wma;
    std::vector<Binding> m_bindings;
};
