#pragma once

#include "EngineFailure.h"

#include <QString>

// The file a job writes: a uniquely named hidden file in the destination's folder that takes
// the destination's name only on commit(). Until then the destination, if it exists, is not
// touched; the destructor removes the file when it was never committed.
class TempOutput
{
public:
    TempOutput() = default;
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    bool create(const QString& destination, EngineFailure& failure);
    const QString& path() const { return m_path; }
    // Flushes the file to disk and renames it over the destination.
    bool commit(EngineFailure& failure);
    void discard();

private:
    QString m_path;
    QString m_destination;
};

// Checks a destination path before a job starts: a file name in an existing, writable folder,
// and not the source itself.
bool CheckDestination(const QString& destination, const QString& source, EngineFailure& failure);
