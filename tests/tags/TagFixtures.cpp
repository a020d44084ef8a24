/*
 * Builds ID3 tags, frames and MPEG audio bytes in memory, and moves them to and from disk for the
 * tag tests. The frame builders produce header-plus-content bytes, Tag wraps them in a 10-byte
 * ID3v2 header, and AudioFrames supplies the audio that follows.
 */
#include "TagFixtures.h"

#include <QFile>

#include <stdexcept>

namespace Fixture {

// Each frame is a fixed 4-byte header plus 413 body bytes, 417 bytes in all. Body bytes are (i*7 +
// f*13) mod 251, so they differ from frame to frame and never reach 0xFF.
QByteArray AudioFrames(int count)
{
    QByteArray audio;
    for (int f = 0; f < count; ++f) {
        audio += QByteArray("\xFF\xFB\x90\x64", 4);
        for (int i = 4; i < 417; ++i)
            audio += char((i * 7 + f * 13) % 251);
    }
    return audio;
}

QByteArray SyncSafe(quint32 value)
{
    QByteArray bytes(4, '\0');
    // Stores seven bits per byte with the high bit clear, so 300 becomes 00 00 02 2C. Bits above
    // the 28th are lost.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (7 * (3 - i))) & 0x7F);
    return bytes;
}

QByteArray BigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * (3 - i)));
    return bytes;
}

QByteArray Tag(quint8 version, const QByteArray& body, quint8 flags, int padding)
{
    QByteArray tag("ID3");
    tag += char(version);
    tag += char(0);
    tag += char(flags);
    // The stored size counts the body and the padding but not the 10-byte header.
    tag += SyncSafe(quint32(body.size() + padding));
    tag += body;
    tag += QByteArray(padding, '\0');
    return tag;
}

QByteArray Frame22(const QByteArray& id, const QByteArray& content)
{
    const quint32 n = quint32(content.size());
    // Version 2.2 frames have a 3-byte big-endian size and no flag bytes.
    return id + char(n >> 16) + char(n >> 8) + char(n) + content;
}

QByteArray Frame23(const QByteArray& id, const QByteArray& content, quint8 formatFlags)
{
    // A zero status-flags byte comes before the format flags.
    return id + BigEndian(quint32(content.size())) + char(0) + char(formatFlags) + content;
}

QByteArray Frame24(const QByteArray& id, const QByteArray& content, quint8 formatFlags)
{
    return id + SyncSafe(quint32(content.size())) + char(0) + char(formatFlags) + content;
}

QByteArray Latin1Text(const char* text)
{
    return QByteArray(1, '\0') + QByteArray(text);
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Throws on a failed open and also on a short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes rather than throwing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace Fixture
