#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Tells whether another copy of the program already runs for the same program home. The
// lock is a file in the user's runtime folder, held while this object lives; a lock left by
// a copy that crashed is taken over.
class InstanceLock
{
public:
    InstanceLock();
    // True when this copy holds the lock (no other copy runs).
    bool acquired() const { return m_acquired; }
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
