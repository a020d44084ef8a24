/*
 * Finds the program home folder and builds paths inside it; an environment variable overrides the
 * default per-user data location.
 */
#include "ProgramHome.h"

#include <QDir>
#include <QStandardPaths>

namespace ProgramHome {

QString path()
{
    const QString fromEnv = qEnvironmentVariable("TREMOLUX_HOME");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Tremolux"));
}

QString file(const QString& relative)
{
    // Joined without cleaning, so a trailing "/" in relative, as in "Journal/", stays.
    return path() + QLatin1Char('/') + relative;
}

} // namespace ProgramHome
