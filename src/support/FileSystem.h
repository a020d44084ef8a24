#pragma once

#include <QString>

class QWidget;

// Questions to the file system and hand-overs to the desktop. None of these throws.

// True when the path names an existing folder (a trailing "/" is allowed).
bool IsFolder(const QString& path);

// Opens a folder in the file manager or a document in its associated program. Nothing is
// reported when that fails.
void OpenDocument(QWidget* owner, const QString& path);

// The path of a special folder by its classic number (0 desktop, 5 documents, 13 music,
// 14 videos, 39 pictures, 40 the home folder, ...), without a trailing "/". "" for numbers
// that name no folder of this system (favourites, the network, the computer view, ...).
QString GetSpecialFolder(QWidget* owner, qint32 id);

// The folder of the operating system itself.
QString GetWindowsFolder();
