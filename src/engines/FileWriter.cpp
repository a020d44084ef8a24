/*
 * Wraps a stdio file so that each failed open, write, seek, flush or close becomes an
 * EngineFailure through WriteFailure. position() counts only the bytes appended with write().
 */
#include "FileWriter.h"

#include <QFile>

#include <cerrno>

FileWriter::~FileWriter() { abandon(); }

bool FileWriter::open(const QString& path, EngineFailure& failure)
{
    m_path = path;
    m_file = std::fopen(QFile::encodeName(path).constData(), "wbe");
    if (!m_file) {
        failure = WriteFailure(errno, path);
        return false;
    }
    // Full buffering with a 256 KiB buffer (1 << 18 bytes).
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 18);
    m_written = 0;
    return true;
}

bool FileWriter::write(const void* data, std::size_t bytes, EngineFailure& failure)
{
    if (bytes == 0)
        return true;
    // Cleared first so a stale errno is not reported; EIO is used when the call sets none.
    errno = 0;
    if (std::fwrite(data, 1, bytes, m_file) != bytes) {
        failure = WriteFailure(errno ? errno : EIO, m_path);
        return false;
    }
    m_written += static_cast<long long>(bytes);
    return true;
}

bool FileWriter::writeAt(long offset, const void* data, std::size_t bytes, EngineFailure& failure)
{
    errno = 0;
    if (std::fseek(m_file, offset, SEEK_SET) != 0 || std::fwrite(data, 1, bytes, m_file) != bytes
        || std::fseek(m_file, 0, SEEK_END) != 0) {
        failure = WriteFailure(errno ? errno : EIO, m_path);
        return false;
    }
    return true;
}

bool FileWriter::close(EngineFailure& failure)
{
    if (!m_file)
        return true;
    errno = 0;
    const bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    // Saved before fclose can change errno, so a flush error keeps its own reason.
    const int err = errno;
    const bool closed = std::fclose(m_file) == 0;
    // Null even when fclose failed, so a later close() or abandon() does nothing.
    m_file = nullptr;
    if (!ok || !closed) {
        failure = WriteFailure(err ? err : (errno ? errno : EIO), m_path);
        return false;
    }
    return true;
}

void FileWriter::abandon()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}
