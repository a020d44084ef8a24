#pragma once

#include <QString>

// Paths use "/" as separator. None of these throws.

// The last piece after "/": "" for a path ending in "/", the whole text without any "/".
QString GetFileName(const QString& path);

// The folder of a path, ending in "/": "/music/a.mp3" -> "/music/". A bare file name gives "".
// An empty piece (two separators in a row) drops what was gathered before it, so
// "//server/share/a.mp3" gives "server/share/". A leading "/" is the root and is kept.
QString GetFolderPath(const QString& path);

// False when the name holds any of ? * : > < | \ " /. The empty name is valid.
bool IsValidFileName(const QString& name);
