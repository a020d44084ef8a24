/*
 * Writes an output under a hidden temporary name in the destination's folder, and moves it into
 * place only on commit, so the destination is replaced by one rename. create makes the empty
 * temporary file and records both paths. commit syncs the file, sets its permissions and renames
 * it. discard, also run by the destructor, removes a temporary file that was never committed.
 * CheckDestination checks a destination path on its own, apart from these.
 */
#include "TempOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TempOutput::~TempOutput() { discard(); }

bool TempOutput::create(const QString& destination, EngineFailure& failure)
{
    // A destination that is a symbolic link keeps being one: the file it points to is replaced.
    const QFileInfo given(destination);
    // A dangling link reports exists() as false, so it is treated as a plain path and the link
    // itself gets replaced.
    const QFileInfo info(given.isSymLink() && given.exists() ? given.canonicalFilePath() : destination);
    const QString folder = info.absolutePath();
    // The temporary name adds 13 characters; a long name is cut so that it still fits the
    // file system's limit of 255 bytes.
    QString name = info.fileName();
    // The name is cut one UTF-16 unit at a time until it encodes to at most 200 bytes. With the 13
    // added characters, that stays within 255.
    while (QFile::encodeName(name).size() > 200)
        name.chop(1);
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX.part"));
    // The 5 suffix characters are ".part". mkstemps replaces XXXXXX and creates the file
    // exclusively. The descriptor is closed at once, because the file is later written by path.
    const int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            failure.set(EngineError::DestinationUnwritable, QStringLiteral("The folder %1 does not exist").arg(folder));
        else
            failure = WriteFailure(err, QStringLiteral("in the folder %1").arg(folder));
        return false;
    }
    ::close(fd);
    // The pattern now holds the name mkstemps chose.
    m_path = QFile::decodeName(pattern);
    m_destination = info.absoluteFilePath();
    return true;
}

bool TempOutput::commit(EngineFailure& failure)
{
    const QByteArray temp = QFile::encodeName(m_path);
    const QByteArray dest = QFile::encodeName(m_destination);
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    // The data is synced to disk before the rename makes the destination name point at it.
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        failure = WriteFailure(err, m_destination);
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    mode_t mode;
    if (::stat(dest.constData(), &existing) == 0) {
        // 07777 keeps the permission bits along with the setuid, setgid and sticky bits.
        mode = existing.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and restored. A mask of 022
        // gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    // The temporary file lives in the destination's folder, so the rename stays on one file system
    // and replaces the destination in one step.
    if (::rename(temp.constData(), dest.constData()) != 0) {
        failure = WriteFailure(errno, m_destination);
        return false;
    }
    // Clearing the path stops discard and the destructor from removing what is now the
    // destination.
    m_path.clear();
    return true;
}

void TempOutput::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

bool CheckDestination(const QString& destination, const QString& source, EngineFailure& failure)
{
    if (destination.isEmpty()) {
        failure.set(EngineError::DestinationUnwritable, QStringLiteral("No destination file was given"));
        return false;
    }
    const QFileInfo info(destination);
    // A path ending in a separator has an empty file name and is rejected, as is an existing
    // directory.
    if (info.fileName().isEmpty() || info.isDir()) {
        failure.set(EngineError::DestinationUnwritable, QStringLiteral("The destination %1 is not a file name").arg(destination));
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        failure.set(EngineError::DestinationUnwritable, QStringLiteral("The folder %1 does not exist").arg(info.absolutePath()));
        return false;
    }
    if (!source.isEmpty() && info.exists()) {
        const QFileInfo src(source);
        // Canonical paths make links and relative spellings of the same file compare equal. The
        // check runs only when both files exist.
        if (src.exists() && src.canonicalFilePath() == info.canonicalFilePath()) {
            failure.set(EngineError::DestinationUnwritable,
                        QStringLiteral("The destination %1 is the source file itself").arg(destination));
            return false;
        }
    }
    return true;
}
