/*
 * Builds the genre choice list from GenreName and resolves typed text to a position in that list.
 * SettleGenreText rebuilds the list on each call.
 */
#include "GenreList.h"

#include "GenreTable.h"

QList<GenreEntry> GenreEntries()
{
    QList<GenreEntry> entries{{NoGenre, QString()}};
    for (int n = 0; n < 256; ++n) {
        const QString name = GenreName(quint8(n));
        if (!name.isEmpty())
            entries.append({quint8(n), name});
    }
    return entries;
}

int SettleGenreText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QList<GenreEntry> entries = GenreEntries();
    for (int i = 0; i < entries.size(); ++i) {
        // Returns a list position, not a genre number. Genre 0 sits at position 1, and because 123
        // has no name, genre 124 sits at position 124.
        if (entries.at(i).name == text)
            return i;
    }
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name.contains(text, Qt::CaseSensitive))
            return i;
    }
    return 0;
}
