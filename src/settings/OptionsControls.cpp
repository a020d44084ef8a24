/*
 * Holds one control per stored option and a table, `m_bindings`, that ties each subkey and name to
 * a setter and a getter. The setter takes a `QVariant` into the control, answering false when the
 * control refuses it; the getter gives the control's stored text. The constructor fills list items
 * first, then registers the bindings, and `binding` finds an entry by name. Option buttons exclude
 * one another through `selectOption`, and the chosen WMA codec rebuilds the WMA format list. The
 * stored lambdas point at this object's own members and only stay valid while it lives at its
 * address.
 */
#include "OptionsControls.h"

#include "support/PathHelpers.h"

OptionsControls::OptionsControls(const WmaCatalog* catalog)
    : m_wma(catalog)
{
    // Items come before bindings because list setters accept only texts or positions that exist in
    // the list.
    cboDefaultConvWAV.setItems(targetFormats());
    CboDefaultConvMP3.setItems(targetFormats());
    cboDefaultConvWMA.setItems(targetFormats());
    cboDefaultConvOGG.setItems(targetFormats());
    cboDefaultConvAPE.setItems(targetFormats());
    // `setItems` left the index at −1, so the first item is selected explicitly.
    for (ListControl* c : {&cboDefaultConvWAV, &CboDefaultConvMP3, &cboDefaultConvWMA, &cboDefaultConvOGG,
                           &cboDefaultConvAPE})
        c->index = 0; // "WAV" is selected before anything is loaded
    cboBitrateWAV.setItems({QStringLiteral("44100"), QStringLiteral("22050"), QStringLiteral("11025"),
                            QStringLiteral("8000")});
    cboSamplesWAV.setItems({QStringLiteral("8"), QStringLiteral("16")});
    cboChannelsWAV.setItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    cboMP3Bit.setItems(mp3Bitrates());
    cboQualityMP3.setItems(mp3Qualities());
    cboMP3VBRBit.setItems(mp3Bitrates());
    // Without a catalog the codec list is empty: only "-1" is then accepted, and even a missing
    // value is refused.
    cboWMACodecs.setItems(m_wma ? m_wma->WmaCodecs() : QStringList());
    cboOggBitNom.setItems(oggBitrates());
    cboAPELevel.setItems(apeLevels());

    const QString general = QStringLiteral("General");
    // Every check box here is stored under "General" with its own name.
    for (auto [name, c] : std::initializer_list<std::pair<const char*, CheckBoxControl*>>{
             {"chkOverwriteExistingFiles", &chkOverwriteExistingFiles},
             {"chkLoadWhenWinStarts", &chkLoadWhenWinStarts},
             {"chkEraseSourceFile", &chkEraseSourceFile},
             {"chkUseProgramBrowser", &chkUseProgramBrowser},
             {"chkCloseAddWindowAfterAddingFiles", &chkCloseAddWindowAfterAddingFiles},
             {"chkTransparentOnOnTop", &chkTransparentOnOnTop},
             {"chkDisplaySplash", &chkDisplaySplash},
             {"chkDisplayPlayer", &chkDisplayPlayer},
             {"chkDisplayGridLine", &chkDisplayGridLine},
             {"chkDisplayGridHotTrack", &chkDisplayGridHotTrack},
             {"chkDisplayTitle", &chkDisplayTitle}})
        bind(general, QLatin1String(name), *c);
    bind(general, QStringLiteral("picColor"), picColor);
    bind(general, QStringLiteral("picTextColor"), picTextColor);

    const QString dest = QStringLiteral("Destination");
    bind(dest, QStringLiteral("ptnPathAsSource"), ptnPathAsSource);
    bind(dest, QStringLiteral("ptnPathSelected"), ptnPathSelected);
    bind(dest, QStringLiteral("txtDestPath"), txtDestPath);
    bind(dest, QStringLiteral("ptnFileAsSource"), ptnFileAsSource);
    bind(dest, QStringLiteral("ptnFileAsTrack"), ptnFileAsTrack);
    bind(dest, QStringLiteral("ptnSelected"), ptnSelected);
    bind(dest, QStringLiteral("txtDestFile"), txtDestFile);

    const QString converts = QStringLiteral("Converts");
    bindByText(converts, QStringLiteral("cboDefaultConvWAV"), cboDefaultConvWAV);
    bindByText(converts, QStringLiteral("CboDefaultConvMP3"), CboDefaultConvMP3);
    bindByText(converts, QStringLiteral("cboDefaultConvWMA"), cboDefaultConvWMA);
    bindByText(converts, QStringLiteral("cboDefaultConvOGG"), cboDefaultConvOGG);
    bindByText(converts, QStringLiteral("cboDefaultConvAPE"), cboDefaultConvAPE);

    const QString events = QStringLiteral("Events");
    bind(events, QStringLiteral("chkOpenDestFolder"), chkOpenDestFolder);
    bind(events, QStringLiteral("chkTurnOffComputer"), chkTurnOffComputer);
    bind(events, QStringLiteral("chkPlaySound"), chkPlaySound);
    // The getter saves the full path from the tip rather than the displayed file name; the setter
    // accepts any value.
    m_bindings.push_back({events, QStringLiteral("txtPlayAtEnd"),
                          [this](const QVariant& v) {
                              // The field shows the file name and keeps the full path as its tip.
                              txtPlayAtEnd.tip = v.toString();
                              txtPlayAtEnd.text = GetFileName(txtPlayAtEnd.tip);
                              return true;
                          },
                          [this] { return txtPlayAtEnd.tip; }});
    bind(events, QStringLiteral("chkNoticeApp"), chkNoticeApp);
    bind(events, QStringLiteral("txtAppNotice"), txtAppNotice);

    const QString wav = QStringLiteral("Formats\\WAV");
    bindByText(wav, QStringLiteral("cboBitrateWAV"), cboBitrateWAV);
    bindByText(wav, QStringLiteral("cboSamplesWAV"), cboSamplesWAV);
    // Stored by position, 0 for Mono and 1 for Stereo, not by text.
    bindByIndex(wav, QStringLiteral("cboChannelsWAV"), cboChannelsWAV);

    const QString mp3 = QStringLiteral("Formats\\MP3");
    bindByText(mp3, QStringLiteral("cboMP3Bit"), cboMP3Bit);
    // Stored by position in `mp3Qualities`, so "2" means "high".
    bindByIndex(mp3, QStringLiteral("cboQualityMP3"), cboQualityMP3);
    bindByText(mp3, QStringLiteral("cboMP3VBRBit"), cboMP3VBRBit);
    bind(mp3, QStringLiteral("chkMP3VBR"), chkMP3VBR);
    bind(mp3, QStringLiteral("chkCopyTagsSourceMP3"), chkCopyTagsSourceMP3);

    const QString wma = QStringLiteral("Formats\\WMA");
    // Stored by position. Accepting a codec also rebuilds `cboWMAFormat`'s items, so a stored
    // format index can only be accepted once the codec has been assigned.
    m_bindings.push_back({wma, QStringLiteral("cboWMACodecs"),
                          [this](const QVariant& v) { return selectWmaCodec(v); },
                          [this] { return QString::number(cboWMACodecs.index); }});
    bindByIndex(wma, QStringLiteral("cboWMAFormat"), cboWMAFormat);
    bind(wma, QStringLiteral("chkCopyTagsSourceWMA"), chkCopyTagsSourceWMA);

    const QString ogg = QStringLiteral("Formats\\OGG");
    bind(ogg, QStringLiteral("ptnQualityOGG"), ptnQualityOGG);
    // The slider keeps its default 0 to 100 range, so the preset "50" is accepted and "150"
    // refused.
    bind(ogg, QStringLiteral("sldOggQual"), sldOggQual);
    bind(ogg, QStringLiteral("optOggBit"), optOggBit);
    bindByText(ogg, QStringLiteral("cboOggBitNom"), cboOggBitNom);
    bind(ogg, QStringLiteral("chkCopyTagsSourceOGG"), chkCopyTagsSourceOGG);

    const QString ape = QStringLiteral("Formats\\APE");
    // Stored by position in `apeLevels`, so "1" means "normal".
    bindByIndex(ape, QStringLiteral("cboAPELevel"), cboAPELevel);
    bind(ape, QStringLiteral("chkCopyTagsSourceAPE"), chkCopyTagsSourceAPE);

    const QString tags = QStringLiteral("Tags");
    for (auto [name, c] : std::initializer_list<std::pair<const char*, TextControl*>>{
             {"txtTagArtist", &txtTagArtist},
             {"txtTagSong", &txtTagSong},
             {"txtTagAlbum", &txtTagAlbum},
             {"txtTagGenre", &txtTagGenre},
             {"txtTagTrack", &txtTagTrack},
             {"txtTagYear", &txtTagYear},
             {"txtTagComment", &txtTagComment}})
        bind(tags, QLatin1String(name), *c);
}

// The order fixes the positions: 0 is "WAV", which the constructor selects first.
QStringList OptionsControls::targetFormats()
{
    return {QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("WMA"), QStringLiteral("OGG"),
            QStringLiteral("APE")};
}

// Taken by text, so a stored value must equal one of these, like "128"; "130" is refused.
QStringList OptionsControls::mp3Bitrates()
{
    return {QStringLiteral("32"),  QStringLiteral("40"),  QStringLiteral("48"),  QStringLiteral("56"),
            QStringLiteral("64"),  QStringLiteral("80"),  QStringLiteral("96"),  QStringLiteral("112"),
            QStringLiteral("128"), QStringLiteral("160"), QStringLiteral("192"), QStringLiteral("224"),
            QStringLiteral("256"), QStringLiteral("320")};
}

QStringList OptionsControls::mp3Qualities()
{
    return {QStringLiteral("very high"),  QStringLiteral("pretty high"),      QStringLiteral("high"),
            QStringLiteral("almost high"), QStringLiteral("middle"),          QStringLiteral("less then middle"),
            QStringLiteral("almost low"),  QStringLiteral("pretty low"),      QStringLiteral("ground")};
}

// Taken by text, like the MP3 rates, but with a different set: "196" and "350" are items here,
// "56" is not.
QStringList OptionsControls::oggBitrates()
{
    return {QStringLiteral("32"), QStringLiteral("40"),  QStringLiteral("48"),  QStringLiteral("64"),
            QStringLiteral("80"), QStringLiteral("96"),  QStringLiteral("128"), QStringLiteral("160"),
            QStringLiteral("196"), QStringLiteral("256"), QStringLiteral("350")};
}

QStringList OptionsControls::apeLevels()
{
    return {QStringLiteral("fast"), QStringLiteral("normal"), QStringLiteral("high"), QStringLiteral("extra high"),
            QStringLiteral("too slow!")};
}

// A linear search that compares names ignoring case and ignores the subkey; the first matching
// entry wins and an unknown name gives null.
const OptionsControls::Binding* OptionsControls::binding(const QString& name) const
{
    for (const Binding& b : m_bindings) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

// Filters the seven option buttons by group number; the result includes the button asked about.
std::vector<OptionButtonControl*> OptionsControls::groupOf(int group)
{
    std::vector<OptionButtonControl*> all{&ptnPathAsSource, &ptnPathSelected, &ptnFileAsSource,
                                          &ptnFileAsTrack,  &ptnSelected,     &ptnQualityOGG,
                                          &optOggBit};
    std::erase_if(all, [group](const OptionButtonControl* b) { return b->group != group; });
    return all;
}

// Selecting first clears every button of the group, including this one, then sets this one.
// Deselecting touches only this button.
void OptionsControls::selectOption(OptionButtonControl& button, bool value)
{
    if (value) {
        for (OptionButtonControl* other : groupOf(button.group))
            other->selected = false;
    }
    button.selected = value;
}

// A refused codec returns before the format list is touched, so the old formats stay.
bool OptionsControls::selectWmaCodec(const QVariant& stored)
{
    if (!cboWMACodecs.assignIndex(stored))
        return false;
    // With no codec selected or no catalog, the format list becomes empty and its index −1.
    cboWMAFormat.setItems(m_wma && cboWMACodecs.index >= 0 ? m_wma->WmaFormats(cboWMACodecs.index)
                                                            : QStringList());
    // The first format of a newly chosen codec is selected, replacing the −1 left by `setItems`.
    if (!cboWMAFormat.items.isEmpty())
        cboWMAFormat.index = 0;
    return true;
}

// The lambdas hold a reference to the member control, so the control is read and written in place.
void OptionsControls::bind(const QString& subkey, const QString& name, CheckBoxControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assign(v); },
                          [&c] { return c.storedText(); }});
}

void OptionsControls::bind(const QString& subkey, const QString& name, OptionButtonControl& c)
{
    // Accepting "True" clears the button's group mates. For example, if "True" is loaded for
    // `ptnPathAsSource` and then for `ptnPathSelected`, the later one stays selected; a later
    // "False" reselects nothing.
    m_bindings.push_back({subkey, name,
                          [this, &c](const QVariant& v) {
                              bool value = false;
                              if (!OptionButtonControl::parse(v, value))
                                  return false;
                              selectOption(c, value);
                              return true;
                          },
                          [&c] { return c.storedText(); }});
}

void OptionsControls::bind(const QString& subkey, const QString& name, ColourControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assign(v); },
                          [&c] { return c.storedText(); }});
}

// Saves the shown text; `tip` is not written back for plain text controls.
void OptionsControls::bind(const QString& subkey, const QString& name, TextControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assign(v); },
                          [&c] { return c.text; }});
}

// The getter gives "" when nothing is selected.
void OptionsControls::bindByText(const QString& subkey, const QString& name, ListControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assignText(v); },
                          [&c] { return c.text(); }});
}

// The getter gives the position as text, "-1" when nothing is selected.
void OptionsControls::bindByIndex(const QString& subkey, const QString& name, ListControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assignIndex(v); },
                          [&c] { return QString::number(c.index); }});
}

void OptionsControls::bind(const QString& subkey, const QString& name, SliderControl& c)
{
    m_bindings.push_back({subkey, name, [&c](const QVariant& v) { return c.assign(v); },
                          [&c] { return c.storedText(); }});
}
