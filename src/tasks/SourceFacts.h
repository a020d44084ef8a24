#pragma once

#include <QString>

struct Options;

// What a new task learns from its source path.

// The text without the first occurrence of each of : ? < > \ / * | (in that order); only
// the first of each goes.
QString getLegaName(const QString& text);

// The copy-tags option of the source's own format, by its last four characters (".mp3",
// ".wma", ".ogg", ".ape", any case); false for any other ending and paths shorter than 5.
bool GetTagsFromSource(const QString& path);
bool GetTagsFromSource(const QString& path, const Options& options);

// The Time column's text for a length in milliseconds.
QString DurationText(qint64 milliseconds);
