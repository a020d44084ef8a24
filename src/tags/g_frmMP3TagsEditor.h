#pragma once

#include "cMP3ID3v1.h"
#include "cMP3ID3v2.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QWidget;

// The MP3 tag editor: one chosen file, its version 1 tag, its version 2 tag or both, in three
// pages of fields, written back on Apply.
class g_frmMP3TagsEditor : public QDialog
{
    Q_OBJECT
public:
    explicit g_frmMP3TagsEditor(QWidget* owner = nullptr);

    // Asks for the file to edit; empty text means the user cancelled. The default shows the
    // open-file dialog.
    using FileChooser = std::function<QString(QWidget* owner)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Makes the path the chosen file: shown, Apply enabled, its tags loaded.
    void ChooseFile(const QString& path);

private:
    void buildWindow();
    QWidget* buildGeneralPage();
    QWidget* buildAdvancedPage();
    QWidget* buildLyricsPage();
    void chooseVersion();
    void showSelectedPage();
    void selectFile();
    void loadTags();
    void apply();
    void applyTags();
    void showMessage(const QString& text);

    cMP3ID3v1 m_v1;
    cMP3ID3v2 m_v2;
    bool m_v1On = false;
    bool m_v2On = false;
    FileChooser m_chooseFile;

    QWidget* m_titleBand = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPlainTextEdit* m_sourceFile = nullptr;
    QComboBox* m_version = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_general = nullptr;
    QWidget* m_advanced = nullptr;
    QWidget* m_lyricsPage = nullptr;
    QLineEdit* m_artist = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_album = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_trackNumber = nullptr;
    QComboBox* m_genre = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLineEdit* m_originalArtist = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_encodedBy = nullptr;
    QLineEdit* m_copyright = nullptr;
    QPlainTextEdit* m_lyrics = nullptr;
    QPushButton* m_apply = nullptr;
};
