#pragma once

#include <QByteArray>
#include <QString>

// An MP3 file opened for one reading or one update. Reading shares the file with other
// readers; updating shuts other lock-holding writers and readers out. Failures throw TagError
// with the system's error number, under the source of the class that uses the file.
class TagFile
{
public:
    enum class Mode { Read, ReadWrite };

    // Never creates a file: a missing path is an error in both modes.
    TagFile(const QString& path, Mode mode, const char* className);
    ~TagFile();
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    qint64 size() const;
    // Up to length bytes from offset; fewer at the end of the file.
    QByteArray readAt(qint64 offset, qint64 length) const;
    // All of data at offset, or an error.
    void writeAt(qint64 offset, const QByteArray& data);
    void truncate(qint64 length);
    void sync();

    int descriptor() const { return m_fd; }
    const char* className() const { return m_className; }

private:
    [[noreturn]] void fail(int errorNumber) const;

    int m_fd = -1;
    const char* m_className;
};
