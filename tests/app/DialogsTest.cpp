/*
 * Exercises the shared file, folder and colour dialogs by answering each one from a callback
 * handed to OnNextModal before the call that opens it. Each test then checks the FileDialogResult
 * or the returned value, plus the last path remembered in user settings. Answer types one name, or
 * several quoted names, into the file name line and accepts; given no names it rejects. It can
 * also record the folder the dialog opened in. SharedFileDialogParameters returns state that
 * persists between calls, so tests set its title, filters, flags or initial folder before each
 * dialog.
 */
#include "ModalHelper.h"

#include "settings/UserSettings.h"
#include "support/Dialogs.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

QString LastPath()
{
    // Reads the setting that a successful open updates. The tests preload it with a folder and
    // then check what it holds after the dialog.
    return UserSettings::GetSetting(QStringLiteral("Kestrine"), QStringLiteral("path"), QStringLiteral("last_path"));
}

void Touch(const QString& path)
{
    QFile f(path);
    // A failing ASSERT here returns only from this helper, not from the calling test, which then
    // goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Puts a name into the dialog's file name line, as the user types it.
void TypeFileName(QFileDialog* dialog, const QString& text)
{
    // The widget-based QFileDialog names its file name editor fileNameEdit, so this lookup needs
    // that kind of dialog to be the one shown.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

// Chooses the given names in the open or save dialog that is about to show, or cancels it.
void Answer(const QStringList& names, QString* startFolder = nullptr)
{
    // names and startFolder are captured by value; startFolder must still point at live storage
    // when the dialog appears.
    OnNextModal([names, startFolder](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        // An empty list means cancel: rejecting makes the dialog call return a cancelled result.
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        // Several names are typed as "a.wav" "b.wav" "c.wav", the quoted, space-separated form
        // QFileDialog splits into separate files. A single name goes in unquoted, which lets it be
        // a full path.
        QStringList quoted;
        for (const QString& n : names)
            quoted << QLatin1Char('"') + n + QLatin1Char('"');
        TypeFileName(dialog, names.size() == 1 ? names.first() : quoted.join(QLatin1Char(' ')));
        static_cast<QDialog*>(dialog)->accept();
    });
}

} // namespace

TEST(Dialogs, OpenOneFileGivesPathAndNameAndRemembersIt)
{
    TestHome home;
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("song.wav")));
    SharedFileDialogParameters().title = QStringLiteral("Add audio files");
    SharedFileDialogParameters().filters = {{QStringLiteral("wav (*.wav)"), QStringLiteral("*.wav")}};

    QString start;
    // The stored path is the folder with a trailing slash; the dialog is expected to open in that
    // folder, as an absolute path.
    UserSettings::SaveSetting(QStringLiteral("Kestrine"), QStringLiteral("path"), QStringLiteral("last_path"),
                              dir.path() + QStringLiteral("/"));
    Answer({dir.filePath(QStringLiteral("song.wav"))}, &start);
    const FileDialogResult r = ShowOpenDialog(nullptr, CentreOnOwner);
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Count, 1);
    EXPECT_EQ(r.Folder, dir.path());
    // Names holds one more entry than Count. For one file it holds the full path first, then the
    // bare name, and paths() gives just the full path.
    ASSERT_EQ(r.Names.size(), 2);
    EXPECT_EQ(r.Names[0], dir.filePath(QStringLiteral("song.wav")));
    EXPECT_EQ(r.Names[1], QStringLiteral("song.wav"));
    EXPECT_EQ(r.paths(), QStringList{dir.filePath(QStringLiteral("song.wav"))});
    // After a single file, the remembered path becomes the file itself, not its folder.
    EXPECT_EQ(LastPath(), dir.filePath(QStringLiteral("song.wav")));

    // The next dialog starts in the folder of the remembered file.
    Answer({}, &start);
    const FileDialogResult cancelled = ShowOpenDialog(nullptr, CentreOnOwner);
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(cancelled.Count, 0);
    // A cancelled result has Count zero and an empty Folder and Names.
    EXPECT_TRUE(cancelled.Folder.isEmpty());
    EXPECT_TRUE(cancelled.Names.isEmpty());
}

TEST(Dialogs, OpenSeveralFilesListsNamesFromOneAndKeepsLastPath)
{
    TestHome home;
    QTemporaryDir dir;
    for (const char* n : {"a.wav", "b.wav", "c.wav"})
        Touch(dir.filePath(QLatin1String(n)));
    UserSettings::SaveSetting(QStringLiteral("Kestrine"), QStringLiteral("path"), QStringLiteral("last_path"),
                              dir.path() + QStringLiteral("/"));
    // The parameters persist between calls, so filters set earlier are cleared here.
    SharedFileDialogParameters().filters.clear();
    // Bare names are resolved against the folder the dialog starts in, which is the remembered
    // one.
    Answer({QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")});
    const FileDialogResult r = ShowOpenDialog(nullptr, CentreOnScreen);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Count, 3);
    EXPECT_EQ(r.Folder, dir.path());
    // Three files give four entries. The entries after the first are the names, whose order the
    // test does not rely on, so they are sorted before comparing.
    ASSERT_EQ(r.Names.size(), 4);
    QStringList names = r.Names.mid(1);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")}));
    EXPECT_EQ(r.paths().size(), 3);
    // With several files, the remembered path stays the folder stored before the dialog.
    EXPECT_EQ(LastPath(), dir.path() + QStringLiteral("/"));
}

TEST(Dialogs, SaveAfterOpenKeepsItsFlagsButStillAsksBeforeReplacing)
{
    TestHome home;
    QTemporaryDir dir;
    // Flags start at zero so that any bit the open dialog sets is visible afterwards.
    SharedFileDialogParameters().flags = 0;
    Answer({});
    ShowOpenDialog(nullptr, CentreOnOwner);
    const quint32 openFlags = SharedFileDialogParameters().flags;
    // Opening sets AllowMultiSelect in the shared flags even though the dialog is cancelled.
    EXPECT_NE(openFlags & DialogFlag::AllowMultiSelect, 0u);

    SharedFileDialogParameters().initialFolder = dir.path();
    bool confirms = false;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Overwrite confirmation is on when DontConfirmOverwrite is absent from the shown dialog.
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        TypeFileName(dialog, dir.filePath(QStringLiteral("list.html")));
        static_cast<QDialog*>(dialog)->accept();
    });
    const FileDialogResult r = ShowSaveDialog(nullptr, QStringLiteral("list.html"), CentreOnOwner);
    // The save dialog leaves the shared flags exactly as the open dialog left them.
    EXPECT_EQ(SharedFileDialogParameters().flags, openFlags);
    EXPECT_TRUE(confirms);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Count, 1);
    // The save result gives its folder with a trailing slash, unlike the open results above.
    EXPECT_EQ(r.Folder, dir.path() + QStringLiteral("/"));
    ASSERT_EQ(r.Names.size(), 2);
    EXPECT_EQ(r.Names[1], QStringLiteral("list.html"));
}

TEST(Dialogs, FolderDialogReturnsTheFolderOrNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("music"));
    const QString music = dir.filePath(QStringLiteral("music"));
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a folder"));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(music).absolutePath());
        static_cast<QDialog*>(dialog)->accept();
    });
    // Accepting returns the absolute path of the folder the dialog showed; rejecting returns an
    // empty QString.
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select a folder"), music, nullptr, true), QDir(music).absolutePath());

    // The cast is to QDialog, so rejecting works whatever dialog class BrowseForFolder shows.
    OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Select a folder"), music, nullptr, true), QString());
}

TEST(Dialogs, ColourDialogStartsWhiteKeepsCustomColoursAndCancelsWithMinusOne)
{
    QColor start;
    QColor firstCustom, ninthCustom;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        start = dialog->currentColor();
        firstCustom = QColorDialog::customColor(0);
        ninthCustom = QColorDialog::customColor(8);
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The colour comes back with red in the low byte: QColor(0x10, 0x20, 0x30) becomes 0x302010.
    EXPECT_EQ(ShowColorDialog(nullptr, CentreOnScreen), 0x302010);
    EXPECT_EQ(start, QColor(255, 255, 255));
    // Custom slots 0 and 8 already hold these colours when the dialog opens.
    EXPECT_EQ(firstCustom, QColor(139, 155, 184));
    EXPECT_EQ(ninthCustom, QColor(160, 160, 160));

    QColor kept;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        start = dialog->currentColor();
        kept = QColorDialog::customColor(3);
        dialog->reject();
    });
    // A rejected dialog returns -1. The start colour is white again rather than the colour
    // accepted before, while slot 3 keeps the colour set in the first dialog, because QColorDialog
    // custom colours are static.
    EXPECT_EQ(ShowColorDialog(nullptr, CentreOnScreen), -1);
    EXPECT_EQ(start, QColor(255, 255, 255));
    EXPECT_EQ(kept, QColor(1, 2, 3));
}

TEST(Dialogs, DialogsAreCentredOnTheirOwner)
{
    QWidget owner;
    owner.setGeometry(100, 120, 800, 600);
    owner.show();
    QPoint at;
    QSize size;
    OnNextModal([&](QWidget* w) {
        at = w->pos();
        size = w->size();
        qobject_cast<QDialog*>(w)->reject();
    });
    ShowColorDialog(&owner, CentreOnOwner);
    const QRect frame = owner.frameGeometry();
    // The dialog's centre must be within 2 pixels of the owner frame's centre, which allows for
    // rounding when halving.
    EXPECT_NEAR(at.x() + size.width() / 2.0, frame.center().x(), 2);
    EXPECT_NEAR(at.y() + size.height() / 2.0, frame.center().y(), 2);
    // The position is the frame centre minus half the dialog size. A frame with left 100 and width
    // 800 would give x = 100 + 400 - 100 = 400.
    EXPECT_EQ(CentredDialogPosition(&owner, CentreOnOwner, QSize(200, 100)),
              QPoint(frame.left() + frame.width() / 2 - 100, frame.top() + frame.height() / 2 - 50));
}
