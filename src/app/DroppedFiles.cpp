/*
 * Filters drag-and-drop data down to local paths. DroppedFiles lists each existing, non-empty
 * regular file in drop order. CarriesFiles answers yes as soon as any local-file URL appears,
 * without looking at the files.
 */
#include "DroppedFiles.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.exists() && info.isFile() && info.size() >= 1)
            files << info.absoluteFilePath();
    }
    return files;
}

bool CarriesFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}
