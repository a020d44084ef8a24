/*
 * Builds a lock file path tied to the program home and tries once, without waiting, to take the
 * lock.
 */
#include "InstanceLock.h"

#include "support/ProgramHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

InstanceLock::InstanceLock()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Hashing the home path puts copies with different homes on separate lock files; 16 hex digits
    // keep the name short.
    const QByteArray home = QCryptographicHash::hash(ProgramHome::path().toUtf8(), QCryptographicHash::Sha1).toHex();
    m_path = folder + QStringLiteral("/tremolux-") + QString::fromLatin1(home.left(16)) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    m_acquired = m_lock->tryLock(0);
}
