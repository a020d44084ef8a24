#pragma once

#include <QString>

// The per-user store of small window preferences, by application, section and key; all
// values are texts. One INI file per application name in the program home.
namespace UserSettings {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

// The INI file of one application.
QString FilePath(const QString& application);

} // namespace UserSettings
