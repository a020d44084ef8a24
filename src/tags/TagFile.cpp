/*
 * Wraps a POSIX file descriptor with an advisory flock, opened in the constructor and closed in
 * the destructor. Reads and writes loop over pread and pwrite until done, retrying on EINTR. Every
 * system failure goes through fail, which throws a TagError with errno and the owner's class name.
 */
#include "TagFile.h"

#include "TagError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TagFile::TagFile(const QString& path, Mode mode, const char* className)
    : m_className(className)
{
    const QByteArray name = QFile::encodeName(path);
    // encodeName gives an empty name for an empty path, which is reported as a missing file.
    if (name.isEmpty())
        fail(ENOENT);
    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    do {
        m_fd = ::open(name.constData(), flags);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        fail(errno);
    struct stat info {};
    // When fstat fails, info stays zeroed and S_ISDIR is false, so errno is reported.
    if (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(m_fd);
        m_fd = -1;
        fail(error);
    }
    // LOCK_NB makes a conflicting lock fail at once instead of waiting.
    if (::flock(m_fd, (mode == Mode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        fail(error);
    }
}

TagFile::~TagFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing a file we only read or already synced: a failure changes nothing
}

qint64 TagFile::size() const
{
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        fail(errno);
    return info.st_size;
}

QByteArray TagFile::readAt(qint64 offset, qint64 length) const
{
    QByteArray data;
    // A length taken from the file's own bytes may claim far more than the file holds.
    length = std::min(length, size() - offset);
    if (length <= 0 || offset < 0)
        return data;
    data.resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, data.data() + done, size_t(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // The file shrank after size() was taken, so the bytes read so far are returned.
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    return data;
}

void TagFile::writeAt(qint64 offset, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(m_fd, data.constData() + done, size_t(data.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // pwrite may write less than asked; the loop continues from where it stopped.
        done += n;
    }
}

void TagFile::truncate(qint64 length)
{
    if (::ftruncate(m_fd, length) != 0)
        fail(errno);
}

void TagFile::sync()
{
    if (::fsync(m_fd) != 0)
        fail(errno);
}

void TagFile::fail(int errorNumber) const
{
    throw SystemTagError(errorNumber, m_className);
}
