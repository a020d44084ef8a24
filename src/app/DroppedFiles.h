#pragma once

#include <QStringList>

class QMimeData;

// The files a drop carries (text/uri-list), in their order: only local files that exist and
// hold at least one byte; folders and everything else are left out.
QStringList DroppedFiles(const QMimeData* data);

// Whether a drag carries anything that may be dropped on the task list.
bool CarriesFiles(const QMimeData* data);
