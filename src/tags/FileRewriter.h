#pragma once

#include <QByteArray>
#include <QString>

class TagFile;

// Replaces the bytes [from, to) of an open file with new bytes, by writing the whole new
// content into a temporary file in the file's own folder and renaming it over the file. The
// original stays untouched until the rename, which replaces it in one step. Throws TagError
// (after removing the temporary file) when any step fails.
void RewriteFile(TagFile& file, const QString& path, qint64 from, qint64 to,
                 const QByteArray& replacement);
