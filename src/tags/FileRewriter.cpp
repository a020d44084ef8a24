/*
 * Rewrites a file through a temporary copy. TemporaryFile creates a hidden file beside the target
 * and unlinks it on destruction unless it was renamed, so an exception from RewriteFile leaves no
 * temporary file behind. RewriteFile copies the head and tail of the open file around the
 * replacement bytes, carries over mode and owner, syncs, and renames the copy over the target.
 */
#include "FileRewriter.h"

#include "TagError.h"
#include "TagFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 pieceSize = 4096;

// The temporary file: removed unless the rename took it over.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QByteArray& folder, const QByteArray& name)
        : m_path(folder + "/." + name + ".XXXXXX")
    {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    const QByteArray& path() const { return m_path; }

    bool write(const char* data, qint64 length)
    {
        qint64 done = 0;
        while (done < length) {
            // A partial write continues from where it stopped, and an interrupted call is retried.
            // Any other error returns false with errno set.
            const ssize_t n = ::write(m_fd, data + done, size_t(length - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += n;
        }
        return true;
    }
    bool close()
    {
        // The descriptor is marked closed before the call, so the destructor never closes it a
        // second time, even when close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void setRenamed() { m_renamed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace

void RewriteFile(TagFile& file, const QString& path, qint64 from, qint64 to,
                 const QByteArray& replacement)
{
    const char* className = file.className();
    auto fail = [className](int error) { throw SystemTagError(error, className); };

    // Through a link, the file it points at is the one replaced.
    QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the path does not resolve to an existing file, and the
    // absolute path is used instead.
    if (target.isEmpty())
        target = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(target);
    TemporaryFile temporary(QFile::encodeName(info.absolutePath()), QFile::encodeName(info.fileName()));
    if (!temporary.isOpen())
        fail(errno);

    struct stat original {};
    if (::fstat(file.descriptor(), &original) != 0)
        fail(errno);
    // The original's permission bits, set-id and sticky bits included, carry over to the copy.
    if (::fchmod(temporary.descriptor(), original.st_mode & 07777) != 0)
        fail(errno);
    if (::fchown(temporary.descriptor(), original.st_uid, original.st_gid) != 0) {
        // Only the owner's group may be out of reach; the content matters more.
    }

    auto copy = [&](qint64 begin, qint64 end) {
        for (qint64 at = begin; at < end; at += pieceSize) {
            const QByteArray piece = file.readAt(at, std::min(pieceSize, end - at));
            if (!temporary.write(piece.constData(), piece.size()))
                fail(errno);
            if (piece.size() < std::min(pieceSize, end - at))
                break;
        }
    };
    const qint64 length = file.size();
    // from and to are clamped to the file length. For example, from 10, to 138 and 200 replacement
    // bytes in a 1000-byte file give 10 + 200 + 862 = 1072 bytes.
    copy(0, std::min(from, length));
    for (qint64 at = 0; at < replacement.size(); at += pieceSize) {
        if (!temporary.write(replacement.constData() + at, std::min(pieceSize, replacement.size() - at)))
            fail(errno);
    }
    copy(std::min(to, length), length);

    // The new content reaches the disk before the rename puts it under the file's name.
    if (::fsync(temporary.descriptor()) != 0)
        fail(errno);
    if (!temporary.close())
        fail(errno);
    if (::rename(temporary.path().constData(), QFile::encodeName(target).constData()) != 0)
        fail(errno);
    // Set only after a successful rename, so the destructor leaves alone the file that now carries
    // the target's name.
    temporary.setRenamed();

    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder); // makes the rename itself durable; the content is already synced
        ::close(folder);
    }
}
