#pragma once

#include <QList>
#include <QString>

// The genre choices of the tag editor and the command line: an empty entry standing for no
// genre, then every named genre in rising number order.
struct GenreEntry
{
    quint8 number;
    QString name;
};

QList<GenreEntry> GenreEntries();

// The entry a typed text selects: the one with exactly that name, else the first whose name
// contains the text (case-sensitive), else the empty entry. An index into GenreEntries().
int SettleGenreText(const QString& text);
