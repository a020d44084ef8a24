/*
 * Finds an ID3v2 tag at the head of an MP3 file and turns its bytes into frames. FindTag scans
 * chunks for a well-formed header that comes before the first audio frame sync. ParseTag then cuts
 * out the declared body, undoes whole-tag unsynchronisation, skips an extended header and hands
 * the body to FrameWalker. The walker steps through frame headers and undoes per-frame flags:
 * grouping, data length, unsynchronisation, and zlib compression under a budget shared by all
 * frames of the tag. It passes each content to Id3v2FrameCodec::Parse and renames version 2.2
 * frames to their 2.3 identifiers.
 */
#include "Id3v2Reader.h"

#include "Id3v2FrameCodec.h"
#include "TagFile.h"

#include <QHash>

#include <algorithm>

#include <zlib.h>

namespace Id3v2Reader {

namespace {

constexpr qint64 chunkSize = 4096;
// Each chunk starts three bytes before the previous one ended, so an "ID3" split across a chunk
// boundary is still seen whole in the next chunk.
constexpr qint64 chunkStep = chunkSize - 3;
// The most the compressed frames of one tag may unpack to, together.
constexpr qsizetype unpackBudget = 64 << 20;

quint32 bigEndian(const char* bytes, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

bool isWellFormedHeader(const QByteArray& header)
{
    // Rejects 0xFF version bytes and any size byte with its top bit set, which a sync-safe size
    // never has.
    if (header.size() < 10 || !header.startsWith("ID3"))
        return false;
    if (quint8(header.at(3)) == 0xFF || quint8(header.at(4)) == 0xFF)
        return false;
    for (int i = 6; i < 10; ++i) {
        if (quint8(header.at(i)) & 0x80)
            return false;
    }
    return true;
}

// The second byte of an MPEG audio frame's sync word: eleven set bits, a version that is
// not reserved and a layer that is not reserved.
bool isFrameSyncSecondByte(quint8 b)
{
    // With b = 0xFB the top three bits are set, the version bits are 3 and the layer bits are 1,
    // so it counts as a sync.
    return (b & 0xE0) == 0xE0 && ((b >> 3) & 3) != 1 && ((b >> 1) & 3) != 0;
}

// Undoes unsynchronisation: every 0xFF 0x00 becomes 0xFF.
QByteArray resync(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        // Only one zero is dropped per 0xFF: FF 00 00 becomes FF 00, and a 0xFF at the very end is
        // kept.
        if (quint8(bytes.at(i)) == 0xFF && i + 1 < bytes.size() && bytes.at(i + 1) == 0)
            ++i;
    }
    return out;
}

// Unpacks a zlib stream of at most limit bytes, so that a small frame cannot unpack into
// gigabytes.
bool inflate(const QByteArray& packed, qsizetype limit, QByteArray& out)
{
    out.clear();
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    int status = Z_OK;
    // Z_OK means progress with more to come; the loop ends on stream end or on any error status.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = uInt(piece.size());
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.append(piece.constData(), piece.size() - qsizetype(stream.avail_out));
        // Stops once more than limit bytes are out, or when the input ran out before the stream
        // ended. The last piece may overshoot the limit by up to 64 KiB, and the check below then
        // rejects it.
        if (out.size() > limit || (status == Z_BUF_ERROR && stream.avail_in == 0))
            break;
    }
    inflateEnd(&stream);
    // Only a complete stream within the limit counts; a truncated or oversized one fails.
    return status == Z_STREAM_END && out.size() <= limit;
}

bool isIdentifier(const QByteArray& id)
{
    return std::all_of(id.cbegin(), id.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool isZeros(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
}

// The version 2.3 identifiers of version 2.2 frames with the same layout (PIC is converted).
const QHash<QByteArray, QByteArray>& version22Identifiers()
{
    static const QHash<QByteArray, QByteArray> table = {
        {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
        {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
        {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
        {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
        {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
        {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
        {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
        {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
        {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
        {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
        {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
        {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
        {"WXX", "WXXX"},
    };
    return table;
}

// A version 2.2 picture: its three-letter image format becomes a MIME type.
QByteArray pictureFrom22(const QByteArray& content)
{
    // Too short to hold the encoding, the format and the picture type, so the content is passed on
    // unchanged.
    if (content.size() < 5)
        return content;
    // Content is the encoding byte, a three-letter format, then picture type, description and
    // data. "PNG" yields "image/png" and "JPG" yields "image/jpeg", inserted with a zero
    // terminator.
    const QByteArray format = content.mid(1, 3).toLower();
    const QByteArray mime = format == "jpg" ? QByteArray("image/jpeg") : "image/" + format;
    return content.left(1) + mime + '\0' + content.mid(4);
}

class FrameWalker
{
public:
    FrameWalker(QByteArray body, quint8 version, bool unsynchronisedFrames)
        : m_body(std::move(body)), m_version(version), m_unsyncFrames(unsynchronisedFrames)
    {
    }

    QList<Id3v2Frame> walk()
    {
        // A 2.2 header is three identifier bytes and three size bytes; 2.3 and 2.4 use four of
        // each, plus two flag bytes.
        const qsizetype headerSize = m_version == 2 ? 6 : 10;
        const int idLength = m_version == 2 ? 3 : 4;
        qsizetype pos = 0;
        while (pos + headerSize <= m_body.size()) {
            const char* header = m_body.constData() + pos;
            const QByteArray id(header, idLength);
            // A zero identifier marks padding. Any other character outside A–Z and 0–9 means the
            // frames ended or the bytes are damaged, so walking stops.
            if (isZeros(id) || !isIdentifier(id))
                break;
            const qint64 size = frameSize(pos);
            // A frame that would run past the body ends the walk; the frames read so far are kept.
            if (size < 0 || pos + headerSize + size > m_body.size())
                break;
            const QByteArray content = m_body.mid(pos + headerSize, size);
            if (m_version == 2)
                add22(id, content);
            else
                add(id, quint8(header[9]), content);
            pos += headerSize + size;
        }
        return m_frames;
    }

private:
    qint64 frameSize(qsizetype pos) const
    {
        const char* sizeBytes = m_body.constData() + pos + (m_version == 2 ? 3 : 4);
        if (m_version == 2)
            return bigEndian(sizeBytes, 3);
        const quint32 plain = bigEndian(sizeBytes, 4);
        if (m_version == 3)
            return plain;
        // Version 2.4 sizes are sync-safe, but some writers stored plain numbers there.
        const bool syncSafeForm = std::none_of(sizeBytes, sizeBytes + 4,
                                               [](char c) { return quint8(c) & 0x80; });
        // A byte with its top bit set cannot be sync-safe, so only the plain reading is possible.
        if (!syncSafeForm)
            return plain;
        const quint32 syncSafe = SyncSafe(sizeBytes);
        // Both readings are possible here. The plain one wins only when it lands on a plausible
        // next frame and the sync-safe one does not. For example, bytes 00 00 01 00 read as 256
        // plain and 128 sync-safe.
        if (plain != syncSafe && !plausibleNext(pos + 10 + syncSafe)
            && plausibleNext(pos + 10 + qint64(plain)))
            return plain;
        return syncSafe;
    }

    // Whether a frame may end at that position: the end of the tag, padding, or a next frame.
    bool plausibleNext(qint64 at) const
    {
        // A position exactly at the end is accepted: mid returns nothing there, and an empty array
        // counts as zeros.
        if (at > m_body.size())
            return false;
        const QByteArray next = m_body.mid(at, 4);
        return isZeros(next) || (next.size() == 4 && isIdentifier(next));
    }

    void add22(const QByteArray& id, const QByteArray& content)
    {
        const auto it = version22Identifiers().constFind(id);
        if (it == version22Identifiers().constEnd())
            return; // no version 2.3 form to write it in
        // *it is the 2.3 identifier, so the codec parses the frame by its 2.3 layout.
        m_frames.append(Id3v2FrameCodec::Parse(*it, id == "PIC" ? pictureFrom22(content) : content));
    }

    void add(const QByteArray& id, quint8 format, const QByteArray& stored)
    {
        QByteArray content = stored;
        bool packed = false;
        if (m_version == 3) {
            // Version 2.3 format flags: 0x80 compression, 0x40 encryption, 0x20 grouping.
            if (format & 0x40) {
                // Encrypted: kept exactly as stored, with the flags that describe it.
                Id3v2Frame frame;
                frame.id = id;
                frame.data = stored;
                // Only the three 2.3 format flags are kept; the writer puts formatFlags back only
                // for binary frames.
                frame.formatFlags = format & 0xE0;
                m_frames.append(frame);
                return;
            }
            qsizetype skip = 0;
            if (format & 0x80) {
                // A compressed frame shorter than its four-byte unpacked size is dropped.
                if (content.size() < 4)
                    return;
                packed = true; // behind the unpacked size, which the stream itself bounds
                skip += 4;
            }
            if (format & 0x20)
                skip += 1;
            content.remove(0, std::min(skip, content.size()));
        } else {
            // Version 2.4 format flags: 0x40 grouping, 0x08 compression, 0x04 encryption, 0x02
            // unsynchronisation, 0x01 data length indicator.
            if (format & 0x04)
                return; // encrypted version 2.4 frames cannot be rewritten as 2.3
            qsizetype skip = 0;
            if (format & 0x40)
                skip += 1;
            // Compression (0x08) comes with a data length indicator, so either flag means four
            // length bytes after any group byte.
            if (format & 0x09) {
                if (content.size() < skip + 4)
                    return;
                skip += 4; // the data length, which the stream itself bounds
            }
            packed = format & 0x08;
            content.remove(0, std::min(skip, content.size()));
            // Unsynchronisation is undone after the extra bytes are skipped and before unpacking.
            // In 2.4 the tag-wide flag is applied to each frame this way.
            if ((format & 0x02) || m_unsyncFrames)
                content = resync(content);
        }
        if (packed) {
            QByteArray unpacked;
            // A frame that fails to unpack, or that exceeds what is left of the budget, is
            // dropped. The budget shrinks by what each frame unpacks to.
            if (!inflate(content, m_unpackBudget, unpacked))
                return;
            m_unpackBudget -= unpacked.size();
            content = unpacked;
        }
        m_frames.append(Id3v2FrameCodec::Parse(id, content));
    }

    QByteArray m_body;
    quint8 m_version;
    bool m_unsyncFrames;
    // Shared by every compressed frame of this tag.
    qsizetype m_unpackBudget = unpackBudget;
    QList<Id3v2Frame> m_frames;
};

} // namespace

quint32 SyncSafe(const char* bytes)
{
    quint32 value = 0;
    // Bytes 00 00 02 01 give 2 × 128 + 1 = 257; the top bit of each byte is ignored.
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (quint8(bytes[i]) & 0x7F);
    return value;
}

TagLocation FindTag(const TagFile& file)
{
    TagLocation location;
    const qint64 length = file.size();
    for (qint64 start = 0; start < length; start += chunkStep) {
        const QByteArray chunk = file.readAt(start, chunkSize);
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const quint8 b = quint8(chunk.at(i));
            // The scan returns at the first well-formed header. An "ID3" whose header is not well
            // formed is skipped, and the scan goes on.
            if (b == 'I' && chunk.mid(i, 3) == "ID3") {
                const QByteArray header = file.readAt(start + i, 10);
                if (isWellFormedHeader(header)) {
                    location.found = true;
                    location.offset = start + i;
                    location.version = quint8(header.at(3));
                    location.flags = quint8(header.at(5));
                    // Adds the ten header bytes to the declared size. A 2.4 tag with the footer
                    // flag (0x10) has ten bytes more.
                    location.regionSize = 10 + qint64(SyncSafe(header.constData() + 6));
                    if (location.version == 4 && (location.flags & 0x10))
                        location.regionSize += 10;
                    return location;
                }
            } else if (b == 0xFF && i + 1 < chunk.size()
                       && isFrameSyncSecondByte(quint8(chunk.at(i + 1)))) {
                // An audio frame sync before any tag means there is no tag: location is returned
                // with found false.
                return location;
            }
        }
        // Stops after the chunk that reached the end of the file.
        if (start + chunk.size() >= length)
            break;
    }
    return location;
}

QList<Id3v2Frame> ParseTag(const QByteArray& region)
{
    if (region.size() < 10)
        return {};
    const quint8 version = quint8(region.at(3));
    const quint8 flags = quint8(region.at(5));
    if (version < 2 || version > 4)
        return {};
    // mid clamps to what region holds, so a short region yields a short body rather than failing.
    QByteArray body = region.mid(10, SyncSafe(region.constData() + 6));
    // Version 2.2 uses flag 0x40 for compression.
    if (version == 2 && (flags & 0x40))
        return {}; // whole-tag compression of 2.2 was never defined
    // Versions 2.2 and 2.3 unsynchronise the whole body, extended header included. In 2.4 the
    // walker undoes it per frame.
    if (version < 4 && (flags & 0x80))
        body = resync(body);
    if (version >= 3 && (flags & 0x40)) {
        if (body.size() < 4)
            return {};
        // 2.3 counts the extended header without its size field; 2.4 counts all of it.
        const qint64 skip = version == 3 ? 4 + qint64(bigEndian(body.constData(), 4))
                                         : qint64(SyncSafe(body.constData()));
        // A skip below 4 would not even cover the size field, and one past the body means damaged
        // bytes; both give no frames.
        if (skip < 4 || skip > body.size())
            return {};
        body.remove(0, skip);
    }
    return FrameWalker(std::move(body), version, version == 4 && (flags & 0x80)).walk();
}

} // namespace Id3v2Reader
