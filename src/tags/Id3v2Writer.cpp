/*
 * Builds version 2.3 tag bytes from frames and sizes the region they go in. BuildTag leaves the
 * header's size at zero, so the caller sets it with SetDeclaredSize once the region length from
 * NewRegionSize is known.
 */
#include "Id3v2Writer.h"

#include "Id3v2FrameCodec.h"
#include "TagError.h"

#include <cerrno>

namespace Id3v2Writer {

namespace {

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value >> 24));
    bytes.append(char(value >> 16));
    bytes.append(char(value >> 8));
    bytes.append(char(value));
}

} // namespace

QByteArray BuildTag(const QList<Id3v2Frame>& frames, const char* className)
{
    // Ten header bytes: "ID3", version 3, revision 0, no flags, size zero.
    QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    for (const Id3v2Frame& frame : frames) {
        if (frame.id.contains("ID3"))
            continue;
        if (frame.id.size() != 4)
            throw TagError(EINVAL, TagErrorSource(className),
                           QStringLiteral("\"%1\" is not a frame identifier of four characters.")
                               .arg(QString::fromLatin1(frame.id)));
        const QByteArray content = Id3v2FrameCodec::Content(frame);
        tag += frame.id;
        // Frame sizes in 2.3 are plain big-endian, not sync-safe.
        appendBigEndian(tag, quint32(content.size()));
        tag.append(char(0));
        // The status flags are zero. Format flags are kept only on binary frames, which carry
        // their content exactly as stored.
        tag.append(char(frame.kind == Id3v2Frame::Kind::Binary ? frame.formatFlags : 0));
        tag += content;
    }
    tag.append(4, '\0');
    return tag;
}

qint64 NewRegionSize(qint64 tagLength)
{
    // The result is always strictly above the length: 3000 gives 4096, and 2048 also gives 4096.
    return (tagLength / 2048 + 1) * 2048;
}

void SetDeclaredSize(QByteArray& tag, quint32 size)
{
    for (int i = 0; i < 4; ++i)
        tag[6 + i] = char((size >> (7 * (3 - i))) & 0x7F);
}

} // namespace Id3v2Writer
