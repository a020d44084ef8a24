#pragma once

#include <QString>

// Appends "time : message" to the journal file of the day in the program home's Journal
// folder. The folder is not created here; without it, or with a locked file, the line is lost
// without a word.
void WriteSysJournal(const QString& message);

// The journal file of today: Journal/<short date, "/" and ":" as "-">_Sys.txt.
QString JournalFilePath();
