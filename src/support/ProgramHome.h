#pragma once

#include <QString>

// The program home holds what the program keeps beside itself: the settings store, the
// translation table, the end sound, the journal, favourites, path history and notes.
// It is $TREMOLUX_HOME when set, else $XDG_DATA_HOME/Tremolux (~/.local/share/Tremolux).
namespace ProgramHome {

// The home folder, without a trailing separator.
QString path();
// A path below the home: file("trans/eng.txt").
QString file(const QString& relative);

} // namespace ProgramHome
