/*
 * Reads and writes the ID3v1 tag at the end of an MP3 file. SetMP3File remembers the path and
 * loads the fields. Update later writes the fields back to that path, overwriting an existing tag
 * or appending a new one.
 */
#include "cMP3ID3v1.h"

#include "TagError.h"
#include "TagFile.h"

namespace {

constexpr char className[] = "cMP3ID3v1";

// Zero bytes dropped wherever they stand, then spaces trimmed from both ends.
QString cleanField(const QByteArray& field)
{
    QByteArray bytes = field;
    // "A\0B " becomes "AB": zeros in the middle are removed too, not only trailing ones.
    bytes.replace('\0', QByteArray());
    QString text = QString::fromLatin1(bytes);
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Cut to the width or padded with spaces.
QByteArray field(const QString& text, int width)
{
    QByteArray bytes = text.toLatin1().left(width);
    // "Hello" at width 4 becomes "Hell", and "Hi" at width 4 becomes "Hi  ".
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

} // namespace

void cMP3ID3v1::SetMP3File(const QString& path)
{
    m_path = path;
    // Fields are cleared before the file is opened, so a failing open or a file without a tag
    // leaves an empty state with the new path.
    m_hasTag = false;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_comment.clear();
    m_track = 0;
    m_genre = NoGenre;

    TagFile file(path, TagFile::Mode::Read, className);
    const qint64 length = file.size();
    // A file no longer than a tag is treated as having none.
    if (length <= TagSize)
        return;
    const QByteArray tag = file.readAt(length - TagSize, TagSize);
    if (tag.size() != TagSize || !tag.startsWith("TAG"))
        return;
    m_hasTag = true;
    m_title = cleanField(tag.mid(3, 30));
    m_artist = cleanField(tag.mid(33, 30));
    m_album = cleanField(tag.mid(63, 30));
    m_year = cleanField(tag.mid(93, 4));
    m_comment = cleanField(tag.mid(97, 28));
    // ID3v1.1 layout: byte 126 is the track, read even when byte 125 is not zero.
    m_track = quint8(tag.at(126));
    m_genre = quint8(tag.at(127));
}

void cMP3ID3v1::Update()
{
    TagFile file(m_path, TagFile::Mode::ReadWrite, className);
    const qint64 length = file.size();
    // An empty file throws, while a file no longer than a tag is left untouched without an error.
    if (length == 0)
        throw TagError(NotMp3Error, TagErrorSource(className),
                       m_path + QStringLiteral(" is not a valid MP3 file."));
    if (length <= TagSize)
        return;

    QByteArray tag("TAG");
    tag += field(m_title, 30);
    tag += field(m_artist, 30);
    tag += field(m_album, 30);
    tag += field(m_year, 4);
    tag += field(m_comment, 28);
    // A zero at byte 125 marks the ID3v1.1 track number. With "TAG" and the fields, the tag comes
    // to 128 bytes.
    tag += char(0);
    tag += char(m_track);
    tag += char(m_genre);

    const bool hasTag = file.readAt(length - TagSize, 3) == "TAG";
    // An existing tag is overwritten in place; otherwise the new tag is appended after the last
    // byte.
    const qint64 at = hasTag ? length - TagSize : length;
    try {
        file.writeAt(at, tag);
        file.sync();
    } catch (const TagError&) {
        // A tag appended only in part would leave the file longer with a broken tag.
        if (!hasTag) {
            try {
                // Cuts an appended tag back off. A failure here is ignored so that the first error
                // is the one thrown.
                file.truncate(length);
            } catch (const TagError&) {
            }
        }
        throw;
    }
}
