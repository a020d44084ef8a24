/*
 * Answers small file-system questions and hands paths to the desktop through Qt. It checks for
 * folders, opens documents, and maps the classic special-folder numbers to QStandardPaths
 * locations with trailing "/" trimmed.
 */
#include "FileSystem.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

bool IsFolder(const QString& path)
{
    // The empty path is never a folder, and QFileInfo is not consulted for it.
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void OpenDocument(QWidget* /*owner*/, const QString& path)
{
    if (path.isEmpty())
        return;
    // Text containing "://" is taken as a URL as it stands, anything else as a local file path;
    // openUrl's result is dropped.
    const QUrl url = path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path);
    QDesktopServices::openUrl(url);
}

namespace {

QString standardLocation(QStandardPaths::StandardLocation location)
{
    // Empty when the platform cannot determine such a location.
    return QStandardPaths::writableLocation(location);
}

QString specialFolderPath(qint32 id)
{
    switch (id) {
    case 0:  // desktop
    case 16: // desktop folder
        return standardLocation(QStandardPaths::DesktopLocation);
    case 5: // documents
        return standardLocation(QStandardPaths::DocumentsLocation);
    case 13: // music
        return standardLocation(QStandardPaths::MusicLocation);
    case 14: // videos
        return standardLocation(QStandardPaths::MoviesLocation);
    case 20: // fonts
        return standardLocation(QStandardPaths::FontsLocation);
    case 2:  // programs
    case 11: // start menu
        return standardLocation(QStandardPaths::ApplicationsLocation);
    case 26: // application data
        return standardLocation(QStandardPaths::GenericConfigLocation);
    case 28: // local application data
        return standardLocation(QStandardPaths::GenericDataLocation);
    case 32: // internet cache
        return standardLocation(QStandardPaths::GenericCacheLocation);
    case 36: // the system folder
        return GetWindowsFolder();
    case 39: // pictures
        return standardLocation(QStandardPaths::PicturesLocation);
    case 40: // the user's own folder
        return QDir::homePath();
    // Every number not listed here gives "", including ones that name no folder of this system.
    default:
        return {};
    }
}

} // namespace

QString GetSpecialFolder(QWidget* /*owner*/, qint32 id)
{
    // Trims blanks, then chops trailing "/" but keeps a lone "/", so the root from number 36 stays
    // "/".
    QString path = specialFolderPath(id).trimmed();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString GetWindowsFolder()
{
    // The file-system root, which is "/" on Unix-like systems.
    return QDir::rootPath();
}
