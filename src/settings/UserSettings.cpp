/*
 * Reads and writes per-user text values in one INI file per application name under the program
 * home, opening a fresh QSettings on each call.
 */
#include "UserSettings.h"

#include "support/ProgramHome.h"

#include <QSettings>

namespace UserSettings {

QString FilePath(const QString& application)
{
    return ProgramHome::file(application + QStringLiteral(".ini"));
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    QSettings store(FilePath(application), QSettings::IniFormat);
    // Section and key join as "section/key", which QSettings keeps as the key under the [section]
    // group; a missing key gives defaultValue.
    return store.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value)
{
    QSettings store(FilePath(application), QSettings::IniFormat);
    store.setValue(section + QLatin1Char('/') + key, value);
    store.sync();
}

} // namespace UserSettings
