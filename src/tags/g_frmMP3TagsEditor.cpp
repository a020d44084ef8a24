/*
 * Builds the tag editor dialog and moves values between its fields and two tag objects, m_v1 and
 * m_v2. The version box sets m_v1On and m_v2On and rebuilds the tab bar. The three pages share one
 * grid cell, and showSelectedPage shows the one whose key the current tab carries. ChooseFile
 * stores the path, and loadTags fills the fields from the version 1 tag first, then lays any
 * non-empty version 2 values over it. Apply copies the fields into whichever tags are on, calls
 * each Update, and reports success or the TagError in a message box.
 */
#include "g_frmMP3TagsEditor.h"

#include "GenreList.h"
#include "TagError.h"

#include "settings/Options.h"
#include "support/Identity.h"
#include "support/Translation.h"
#include "support/WindowEffects.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString generalKey = QStringLiteral("General");
const QString advancedKey = QStringLiteral("Advanced");
const QString lyricsKey = QStringLiteral("Lyrics");

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* lineField(const char* name)
{
    return named(new QLineEdit, name);
}

// Tab moves focus instead of inserting a tab character, so keyboard users can leave the multi-line
// field.
QPlainTextEdit* textArea(const char* name)
{
    auto* area = named(new QPlainTextEdit, name);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setTabChangesFocus(true);
    return area;
}

// Returns an empty string when the dialog is cancelled, which selectFile treats as no choice.
QString defaultChooser(QWidget* owner)
{
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Open MP3 audio file"), QString(),
                                        QStringLiteral("MP3 Audio Files (*.mp3)"));
}

} // namespace

g_frmMP3TagsEditor::g_frmMP3TagsEditor(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_chooseFile(&defaultChooser)
{
    setObjectName(QStringLiteral("g_frmMP3TagsEditor"));
    setWindowTitle(QStringLiteral("MP3 Tags Editor"));
    if (RightToLeft())
        setLayoutDirection(Qt::RightToLeft);
    buildWindow();
    SetFormIcon(this, QStringLiteral("text_align_left"), false);

    // Signals are blocked while items are added and the index is set, so chooseVersion runs
    // exactly once, explicitly below, after "ID3 v1+v2" is selected.
    m_version->blockSignals(true);
    m_version->addItems({QStringLiteral("ID3 v1"), QStringLiteral("ID3 v2"), QStringLiteral("ID3 v1+v2")});
    m_version->setCurrentIndex(2);
    m_version->blockSignals(false);
    // The source field is still empty here, so this only builds the tabs and shows the General
    // page.
    chooseVersion();
}

void g_frmMP3TagsEditor::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    // The dialog takes the fixed size its layout asks for, so its size follows the page being
    // shown.
    root->setSizeConstraint(QLayout::SetFixedSize);

    m_titleBand = named(new QWidget, "picTitle");
    m_titleBand->setAutoFillBackground(true);
    m_titleLabel = named(new QLabel(QStringLiteral("MP3 Tags Editor")), "lblTitleMain");
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    QPalette band = m_titleBand->palette();
    // Colours from the options are applied only when they convert to a valid colour; otherwise the
    // palette defaults stay.
    const QColor bandColour = ColourFromValue(tOptions.picColor);
    const QColor textColour = ColourFromValue(tOptions.picTextColor);
    if (bandColour.isValid())
        band.setColor(QPalette::Window, bandColour);
    if (textColour.isValid())
        band.setColor(QPalette::WindowText, textColour);
    m_titleBand->setPalette(band);
    m_titleLabel->setPalette(band);
    auto* bandLayout = new QHBoxLayout(m_titleBand);
    bandLayout->addWidget(m_titleLabel);
    root->addWidget(m_titleBand);

    auto* head = new QGridLayout;
    head->addWidget(named(new QLabel(QStringLiteral("Source File:")), "lblSourceFIle"), 0, 0);
    m_sourceFile = named(new QPlainTextEdit, "sSourceFile");
    m_sourceFile->setReadOnly(true);
    // Leaves room for two lines of the path plus a margin.
    m_sourceFile->setFixedHeight(m_sourceFile->fontMetrics().lineSpacing() * 2 + 12);
    head->addWidget(m_sourceFile, 0, 1);
    auto* select = named(new QPushButton(QStringLiteral("...")), "cmdSelectFile");
    select->setFixedWidth(select->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    head->addWidget(select, 0, 2);
    head->addWidget(named(new QLabel(QStringLiteral("Version:")), "Label1"), 1, 0);
    m_version = named(new QComboBox, "cboID3");
    head->addWidget(m_version, 1, 1, 1, 2);
    root->addLayout(head);

    m_tabs = named(new QTabBar, "cTabControl1");
    m_tabs->setExpanding(false);
    root->addWidget(m_tabs);
    auto* pages = new QGridLayout;
    m_general = buildGeneralPage();
    m_advanced = buildAdvancedPage();
    m_lyricsPage = buildLyricsPage();
    // All pages sit in the same cell, and only the one left shown is visible.
    for (QWidget* page : {m_general, m_advanced, m_lyricsPage})
        pages->addWidget(page, 0, 0);
    root->addLayout(pages);
    m_advanced->hide();
    m_lyricsPage->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = named(new QPushButton(QStringLiteral("Apply")), "cmdApply");
    // Apply stays disabled until ChooseFile sets a path, so apply never runs with an empty path.
    m_apply->setEnabled(false);
    auto* close = named(new QPushButton(QStringLiteral("Close")), "cmdClose");
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(select, &QPushButton::clicked, this, &g_frmMP3TagsEditor::selectFile);
    connect(m_version, &QComboBox::currentIndexChanged, this, &g_frmMP3TagsEditor::chooseVersion);
    connect(m_tabs, &QTabBar::currentChanged, this, &g_frmMP3TagsEditor::showSelectedPage);
    connect(m_apply, &QPushButton::clicked, this, &g_frmMP3TagsEditor::apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* g_frmMP3TagsEditor::buildGeneralPage()
{
    auto* page = named(new QWidget, "froGeneral");
    auto* form = new QFormLayout(page);
    m_artist = lineField("txtArtist");
    m_title = lineField("txtTitle");
    m_album = lineField("txtAlbum");
    m_year = lineField("txtYear");
    m_trackNumber = lineField("txtTrackNum");
    m_genre = named(new QComboBox, "cboGenre");
    m_genre->setEditable(true);
    m_genre->setInsertPolicy(QComboBox::NoInsert);
    for (const GenreEntry& entry : GenreEntries())
        m_genre->addItem(entry.name, int(entry.number));
    m_comment = textArea("txtDescription");
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(QStringLiteral("Artist"), m_artist);
    form->addRow(QStringLiteral("Title"), m_title);
    form->addRow(QStringLiteral("Album"), m_album);
    form->addRow(QStringLiteral("Year"), m_year);
    form->addRow(QStringLiteral("Track Number"), m_trackNumber);
    form->addRow(QStringLiteral("Genre"), m_genre);
    form->addRow(QStringLiteral("Comment"), m_comment);
    page->setMinimumWidth(420);
    return page;
}

QWidget* g_frmMP3TagsEditor::buildAdvancedPage()
{
    auto* page = named(new QWidget, "froAdvanced");
    auto* form = new QFormLayout(page);
    m_originalArtist = lineField("txtOriginalArtist");
    m_url = lineField("txtURL");
    m_encodedBy = lineField("txtEncodedBy");
    m_copyright = lineField("txtCopyright");
    form->addRow(QStringLiteral("Original Artist"), m_originalArtist);
    form->addRow(QStringLiteral("URL"), m_url);
    form->addRow(QStringLiteral("Encoded By"), m_encodedBy);
    form->addRow(QStringLiteral("Copyright"), m_copyright);
    return page;
}

QWidget* g_frmMP3TagsEditor::buildLyricsPage()
{
    auto* page = named(new QWidget, "froLyric");
    auto* form = new QFormLayout(page);
    m_lyrics = textArea("txtLyric");
    form->addRow(QStringLiteral("Lyrics"), m_lyrics);
    return page;
}

void g_frmMP3TagsEditor::chooseVersion()
{
    // Tab signals stay blocked while tabs are removed and re-added, so showSelectedPage runs once
    // at the end and never sees a half-built bar.
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_v1On = false;
    m_v2On = false;
    const int choice = m_version->currentIndex();
    // Index 0 is version 1 only, 1 is version 2 only, and 2 is both.
    m_v1On = choice == 0 || choice == 2;
    m_v2On = choice == 1 || choice == 2;
    // Version 1 alone gets only the General tab, because the Advanced and Lyrics fields are
    // written to the version 2 tag only.
    const QList<QString> keys = choice == 0 ? QList<QString>{generalKey}
                                            : QList<QString>{generalKey, advancedKey, lyricsKey};
    for (const QString& key : keys)
        m_tabs->setTabData(m_tabs->addTab(key), key);
    m_tabs->setCurrentIndex(0);
    m_tabs->blockSignals(false);
    showSelectedPage();
    // Reloading after a version change makes the fields show only the tags now switched on.
    if (!m_sourceFile->toPlainText().isEmpty())
        loadTags();
}

void g_frmMP3TagsEditor::showSelectedPage()
{
    m_general->hide();
    m_advanced->hide();
    m_lyricsPage->hide();
    // With no current tab the data is empty, so every page stays hidden.
    const QString key = m_tabs->tabData(m_tabs->currentIndex()).toString();
    if (key == generalKey)
        m_general->show();
    else if (key == advancedKey)
        m_advanced->show();
    else if (key == lyricsKey)
        m_lyricsPage->show();
}

void g_frmMP3TagsEditor::selectFile()
{
    const QString path = m_chooseFile(this);
    if (!path.isEmpty())
        ChooseFile(path);
}

void g_frmMP3TagsEditor::ChooseFile(const QString& path)
{
    m_sourceFile->setPlainText(path);
    m_apply->setEnabled(true);
    loadTags();
}

void g_frmMP3TagsEditor::loadTags()
{
    const QString path = m_sourceFile->toPlainText();
    // Clearing first keeps values of an earlier file or version out of fields that the new tags
    // leave empty.
    for (QLineEdit* field : {m_artist, m_title, m_album, m_year, m_trackNumber, m_originalArtist,
                             m_url, m_encodedBy, m_copyright})
        field->clear();
    m_comment->clear();
    m_lyrics->clear();
    m_genre->setCurrentIndex(0);
    m_genre->setEditText(QString());

    // Selects a genre only when it has a name and the combo holds an item with that number;
    // otherwise the cleared selection stays.
    auto showGenre = [this](quint8 genre) {
        const int index = m_genre->findData(int(genre));
        if (!GenreName(genre).isEmpty() && index >= 0)
            m_genre->setCurrentIndex(index);
    };

    if (m_v1On) {
        try {
            // A failed read is swallowed, and the fields then show whatever the tag object holds
            // after its reset.
            m_v1.SetMP3File(path);
        } catch (const TagError&) {
            // an unreadable tag shows as empty fields
        }
        m_artist->setText(m_v1.Artist());
        m_title->setText(m_v1.Title());
        m_album->setText(m_v1.Album());
        if (GenreName(m_v1.Genre()).isEmpty())
            m_genre->setCurrentIndex(0);
        else
            showGenre(m_v1.Genre());
        m_year->setText(m_v1.Year());
        m_comment->setPlainText(m_v1.Comment());
    }
    if (m_v2On) {
        try {
            m_v2.SetMP3File(path);
        } catch (const TagError&) {
        }
        // Version 2 values replace version 1 ones only when non-empty, so with both versions on,
        // an empty version 2 field keeps the version 1 text.
        auto put = [](QLineEdit* field, const QString& value) {
            if (!value.isEmpty())
                field->setText(value);
        };
        put(m_artist, m_v2.Artist());
        put(m_title, m_v2.Title());
        put(m_album, m_v2.Album());
        if (!GenreName(m_v2.Genre()).isEmpty())
            showGenre(m_v2.Genre());
        put(m_year, m_v2.Year());
        if (!m_v2.Comment().isEmpty())
            m_comment->setPlainText(m_v2.Comment());
        put(m_trackNumber, m_v2.Track());
        put(m_originalArtist, m_v2.OriginalArtist());
        if (!m_v2.Lyrics().isEmpty())
            m_lyrics->setPlainText(m_v2.Lyrics());
        put(m_copyright, m_v2.Copyright());
        put(m_encodedBy, m_v2.EncodedBy());
        put(m_url, m_v2.LinkTo());
    }
}

void g_frmMP3TagsEditor::apply()
{
    try {
        // Any TagError stops at once; with both versions on, a failing version 1 Update leaves the
        // version 2 tag unwritten.
        applyTags();
    } catch (const TagError& e) {
        // Shows the error description followed by its code in parentheses.
        showMessage(e.description + QLatin1Char('(') + QString::number(e.code) + QLatin1Char(')'));
        return;
    }
    showMessage(QStringLiteral("Done."));
}

void g_frmMP3TagsEditor::applyTags()
{
    // The typed genre is settled to a list entry, and that entry's label replaces the edit text,
    // so the number and the name sent below come from the same item.
    const int entry = SettleGenreText(m_genre->currentText());
    m_genre->setCurrentIndex(entry);
    m_genre->setEditText(m_genre->itemText(entry));
    const quint8 genre = quint8(m_genre->itemData(entry).toInt());

    if (m_v1On) {
        m_v1.SetArtist(m_artist->text());
        m_v1.SetTitle(m_title->text());
        m_v1.SetAlbum(m_album->text());
        m_v1.SetYear(m_year->text());
        m_v1.SetComment(m_comment->toPlainText());
        m_v1.SetGenre(genre);
        m_v1.Update();
    }
    if (m_v2On) {
        m_v2.SetArtist(m_artist->text());
        m_v2.SetTitle(m_title->text());
        m_v2.SetAlbum(m_album->text());
        m_v2.SetYear(m_year->text());
        m_v2.SetComment(m_comment->toPlainText());
        m_v2.SetGenre(genre);
        // Sent after SetGenre, so the final TCON frame holds the item's label next to its number,
        // e.g. "(17)Rock".
        m_v2.SetOtherGenreName(m_genre->currentText());
        m_v2.SetTrack(m_trackNumber->text());
        m_v2.SetOriginalArtist(m_originalArtist->text());
        m_v2.SetCopyright(m_copyright->text());
        m_v2.SetEncodedBy(m_encodedBy->text());
        m_v2.SetLinkTo(m_url->text());
        m_v2.SetLyrics(m_lyrics->toPlainText());
        m_v2.Update();
    }
}

void g_frmMP3TagsEditor::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(Identity::ApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("tagEditorMessage"));
    if (RightToLeft())
        box.setLayoutDirection(Qt::RightToLeft);
    // Modal: returns only when the user closes the box.
    box.exec();
}
