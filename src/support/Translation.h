#pragma once

#include <QString>

// The translation table: every interface text by number, entries 1 to 1000 filled from the
// translation file (line N is entry N), room for 5000. Line 10 reading exactly "RTL" switches
// the interface to right-to-left.

// Reads the file into the table. 0 on success, else the number of the error that stopped the
// reading (53 file not found, 62 fewer than 1000 lines); entries read before it keep their texts.
int LoadTranslation(const QString& path);

// Entry n of the table; "" for entries never filled and numbers outside 1..5000.
QString TranslationText(int n);

// Whether the interface reads right to left.
bool RightToLeft();

// The shipped file below the program home.
QString TranslationFilePath();

// Empties the table and clears the right-to-left switch (a fresh start, for tests and reloads).
void ResetTranslation();
