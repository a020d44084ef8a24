#pragma once

#include <QString>
#include <QStringList>

// Sets up a new program home: the folder, the shipped resources (translation table, end
// sound, favourites), the journal folder, and a settings store with every key the program
// uses and the values a new user starts with. Runs only when the store file does not exist;
// an existing home is never touched.
namespace FirstRunInstaller {

// True when it installed now. Resources already present are kept.
bool InstallIfNeeded();

// The keys under the settings root that the program reads and writes.
QStringList SettingsSubkeys();

} // namespace FirstRunInstaller
