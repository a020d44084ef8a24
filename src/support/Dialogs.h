#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

// The program's standard dialogs: open file, save file, choose a folder, choose a colour.
// Each shows Qt's own dialog, placed at its first showing on its owner or on the screen, and
// turns the answer into plain values. A dialog that cannot be shown answers like a cancel.

// Centring mode: -1 centres a dialog on its owner window; any other value on the screen.
inline constexpr int CentreOnOwner = -1;
inline constexpr int CentreOnScreen = 0;

// Flags of the file dialogs.
namespace DialogFlag {
inline constexpr quint32 OverwritePrompt = 0x2;
inline constexpr quint32 HideReadOnly = 0x4;
inline constexpr quint32 AllowMultiSelect = 0x200;
inline constexpr quint32 CreatePrompt = 0x2000;
inline constexpr quint32 Explorer = 0x80000;
inline constexpr quint32 NoDereferenceLinks = 0x100000;
inline constexpr quint32 LongNames = 0x200000;
} // namespace DialogFlag

// The answer of the open and save dialogs.
//  Open, one file:     Names[0] the full path, Names[1] the file name; Folder without a
//                      trailing "/" (just "/" for a file in the root folder).
//  Open, several:      Names[1..Count] the file names; Folder without a trailing "/".
//  Save:               Names[1] the file name; Folder with its trailing "/".
// Callers join Folder, a "/" unless Folder ends with one, and a name.
struct FileDialogResult
{
    qint16 Count = 0;
    QStringList Names;
    QString Folder;
    bool Cancelled = true;

    // The full paths of the chosen files, in order.
    QStringList paths() const;
};

// One filter entry: a description such as "mp3 (*.mp3)" and its patterns "*.mp3" (several
// patterns separated by ";").
struct FileFilter
{
    QString description;
    QString patterns;
};

// The parameters both file dialogs share, kept while the program runs: callers set the
// filters and the title before a call; what a call leaves here stays for the next one.
struct FileDialogParameters
{
    QWidget* owner = nullptr;
    QList<FileFilter> filters;
    QString title;
    QString initialFolder;
    quint32 flags = 0;
};
FileDialogParameters& SharedFileDialogParameters();

// Open dialog for one or several existing files. Starts in the folder of the per-user value
// "last_path" (the home folder when there is none) and stores the chosen path there when
// exactly one file was chosen.
FileDialogResult ShowOpenDialog(QWidget* owner, int centring);

// Save dialog with an initial file name. Always asks before replacing an existing file.
FileDialogResult ShowSaveDialog(QWidget* owner, const QString& initialName, int centring);

// Folder dialog; the chosen folder's path, or "" when cancelled or when the choice is no
// folder of the file system. rootFolder, when given, is where the dialog starts when
// initialFolder is empty; includeFiles lists files beside the folders.
QString BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner,
                        bool withStatus, const QString& rootFolder = QString(), bool newStyle = true,
                        bool includeFiles = false);

// Colour dialog starting from white with the program's 16 custom colours; the chosen colour
// (red in the low byte) or -1 when cancelled. Custom colours the user sets stay for the next
// call.
qint64 ShowColorDialog(QWidget* owner, int centring);

// Where a dialog of the given size goes: centred on the owner (mode -1, with an owner) or on
// the screen the owner is on.
QPoint CentredDialogPosition(QWidget* owner, int centring, const QSize& dialogSize);
