/*
 * Reads an ID3 version 2 tag into a frame store and mirrors the common frames into named string
 * members. The store keeps m_order (distinct identifiers in first-seen order) and m_frames
 * (instances per identifier) in step. SetMP3File resets everything, then passes each parsed frame
 * through takeReadFrame. The setters change a member and replace its frame through replaceFrame.
 * Update flattens the store in m_order order, builds a tag, and either overwrites the old tag
 * region in place or rewrites the file with a new region. Every identifier in m_order has a
 * non-empty list in m_frames, and each removing method keeps it so.
 */
#include "cMP3ID3v2.h"

#include "FileRewriter.h"
#include "Id3v2Reader.h"
#include "Id3v2Writer.h"
#include "TagError.h"
#include "TagFile.h"

#include <cerrno>

namespace {

constexpr char className[] = "cMP3ID3v2";
// Update refuses any region whose declared size, the region less its 10-byte header, is above this
// value.
constexpr qint64 largestDeclaredSize = 0x0FFFFFFF;

TagError listError(int code, const char* description)
{
    return TagError(code, TagErrorSource(className), QString::fromLatin1(description));
}

// Builds a big-endian number from the last eight bytes, so longer counters keep their low bytes;
// for example 00 00 01 02 gives "258", and empty data gives "0".
QString counterText(const QByteArray& data)
{
    quint64 value = 0;
    for (char c : data.right(8))
        value = (value << 8) | quint8(c);
    return QString::number(value);
}

// Inverse of counterText. Text that is not a whole unsigned number counts as 0, and the result is
// big-endian and never shorter than four bytes: "258" gives 00 00 01 02, and "abc" gives four zero
// bytes.
QByteArray counterData(const QString& text)
{
    bool ok = false;
    quint64 value = text.trimmed().toULongLong(&ok);
    if (!ok)
        value = 0;
    QByteArray data;
    while (value > 0 || data.size() < 4) {
        data.prepend(char(value & 0xFF));
        value >>= 8;
    }
    return data;
}

} // namespace

// SetMP3File calls this before opening the file, so values from an earlier file never survive a
// failed or tagless read.
void cMP3ID3v2::reset()
{
    m_tagPosition = 0;
    m_version = 0;
    m_order.clear();
    m_frames.clear();
    for (QString* text : {&m_title, &m_artist, &m_album, &m_year, &m_comment, &m_otherGenreName,
                          &m_track, &m_encodedBy, &m_playCounter, &m_linkTo, &m_originalArtist,
                          &m_composer, &m_copyright, &m_audioUrl, &m_buyUrl, &m_artistUrl,
                          &m_lyrics})
        text->clear();
    m_genre = NoGenre;
}

void cMP3ID3v2::SetMP3File(const QString& path)
{
    // The path is stored before the read, so Update targets it even when opening fails here.
    m_path = path;
    reset();
    TagFile file(path, TagFile::Mode::Read, className);
    const Id3v2Reader::TagLocation location = Id3v2Reader::FindTag(file);
    if (!location.found)
        return;
    // The offset counts from 0 and the letters "ID3" take three bytes, so a tag at offset 0 gives
    // position 4, the 1-based position of the byte after them.
    m_tagPosition = location.offset + 4;
    m_version = location.version;
    // Other versions still count as a tag (HasID3v2Tag is true), but no frames are read.
    if (m_version < 2 || m_version > 4)
        return;
    const QByteArray region = file.readAt(location.offset, location.regionSize);
    for (const Id3v2Frame& frame : Id3v2Reader::ParseTag(region))
        takeReadFrame(frame);
    // Version 2.4 keeps the year in its recording time.
    if (m_year.isEmpty() && TagsInFrame("TDRC") > 0)
        m_year = FrameText("TDRC", 1).left(4);
}

void cMP3ID3v2::takeReadFrame(const Id3v2Frame& frame)
{
    // Every frame enters the store before any mapping, so frames without a named property are
    // still written back by Update.
    AddFrame(frame);
    const QByteArray& id = frame.id;
    const bool textual = frame.kind != Id3v2Frame::Kind::Binary;
    // PCNT is checked before the textual test because the counter is kept as binary data.
    if (id == "PCNT") {
        m_playCounter = counterText(frame.data);
        return;
    }
    if (!textual)
        return;
    // When an identifier repeats, each instance overwrites the member, so the last one read wins.
    static const QHash<QByteArray, QString cMP3ID3v2::*> members = {
        {"TIT2", &cMP3ID3v2::m_title},     {"TPE1", &cMP3ID3v2::m_artist},
        {"TALB", &cMP3ID3v2::m_album},     {"TYER", &cMP3ID3v2::m_year},
        {"TRCK", &cMP3ID3v2::m_track},     {"TENC", &cMP3ID3v2::m_encodedBy},
        {"WXXX", &cMP3ID3v2::m_linkTo},    {"TOPE", &cMP3ID3v2::m_originalArtist},
        {"TCOM", &cMP3ID3v2::m_composer},  {"TCOP", &cMP3ID3v2::m_copyright},
        {"WOAF", &cMP3ID3v2::m_audioUrl},  {"WOAR", &cMP3ID3v2::m_artistUrl},
        {"WCOM", &cMP3ID3v2::m_buyUrl},    {"USLT", &cMP3ID3v2::m_lyrics},
    };
    if (const auto member = members.value(id)) {
        this->*member = frame.text;
    } else if (id == "COMM") {
        // The comment is what the comment frames without a description say; frames with one
        // (players' loudness data and the like) stay in the store only.
        if (!frame.description.isEmpty())
            return;
        // Several description-less comment frames are joined with CRLF; "a" then "b" gives
        // "a\r\nb".
        if (m_comment.isEmpty())
            m_comment = frame.text;
        else
            m_comment += QStringLiteral("\r\n") + frame.text;
    } else if (id == "TCON") {
        applyGenreText(frame.text);
    }
}

// Parses "(number)rest". "(17)Rock" sets genre 17 and name "Rock", while "(17)" or a one-character
// rest falls back to GenreName(17). Text without a closing parenthesis, or with a non-numeric or
// out-of-range number, becomes the name as a whole and leaves m_genre unchanged; "Rock" and
// "(300)" are examples.
void cMP3ID3v2::applyGenreText(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open >= 0 ? text.indexOf(QLatin1Char(')'), open + 1) : -1;
    if (close > open) {
        bool ok = false;
        const int number = text.mid(open + 1, close - open - 1).toInt(&ok);
        if (ok && number >= 0 && number <= 255) {
            m_genre = quint8(number);
            const QString rest = text.mid(close + 1);
            m_otherGenreName = rest.size() >= 2 ? rest : GenreName(m_genre);
            return;
        }
    }
    m_otherGenreName = text;
}

QByteArray cMP3ID3v2::Frame(int position) const
{
    // Positions count from 1, matching FrameCount.
    if (position < 1 || position > m_order.size())
        throw listError(OutOfRangeError, "Subscript out of range");
    return m_order.at(position - 1);
}

int cMP3ID3v2::TagsInFrame(const QByteArray& id) const
{
    return int(m_frames.value(id).size());
}

const Id3v2Frame& cMP3ID3v2::FrameInstance(const QByteArray& id, int n) const
{
    const auto it = m_frames.constFind(id);
    // Instances count from 1; an unknown identifier and an index of 0 both throw
    // MissingEntryError.
    if (it == m_frames.constEnd() || n < 1 || n > it->size())
        throw listError(MissingEntryError, "Invalid procedure call or argument");
    return it->at(n - 1);
}

QString cMP3ID3v2::FrameText(const QByteArray& id, int n) const
{
    const Id3v2Frame& frame = FrameInstance(id, n);
    if (frame.kind == Id3v2Frame::Kind::Binary)
        return id == "PCNT" ? counterText(frame.data) : QString();
    return frame.text;
}

void cMP3ID3v2::AddTag(const QByteArray& id, const QString& text)
{
    // The play counter is stored as bytes built by counterData, so AddTag("PCNT", "258") adds a
    // four-byte counter.
    if (id == "PCNT") {
        Id3v2Frame frame;
        frame.id = id;
        frame.data = counterData(text);
        AddFrame(frame);
        return;
    }
    AddFrame(Id3v2Frame::FromText(id, text));
}

void cMP3ID3v2::AddFrame(const Id3v2Frame& frame)
{
    // A new identifier goes to the end of m_order; further instances only extend its list, so its
    // position stays.
    if (!m_frames.contains(frame.id))
        m_order.append(frame.id);
    m_frames[frame.id].append(frame);
}

void cMP3ID3v2::RemoveFrame(const QByteArray& id)
{
    if (!m_frames.contains(id))
        throw listError(MissingEntryError, "Invalid procedure call or argument");
    m_frames.remove(id);
    m_order.removeAll(id);
}

void cMP3ID3v2::RemoveTag(const QByteArray& id, int n)
{
    const auto it = m_frames.find(id);
    if (it == m_frames.end() || n < 1 || n > it->size())
        throw listError(MissingEntryError, "Invalid procedure call or argument");
    it->removeAt(n - 1);
    // The identifier leaves both containers when its last instance goes, so m_order never lists an
    // empty entry.
    if (it->isEmpty()) {
        m_frames.erase(it);
        m_order.removeAll(id);
    }
}

void cMP3ID3v2::replaceFrame(const Id3v2Frame& frame, bool onlyWithoutDescription)
{
    QList<Id3v2Frame> kept;
    // In this mode only binary and description-less instances are dropped. Described text frames,
    // such as the COMM frames takeReadFrame keeps out of m_comment, are re-added before the new
    // frame.
    if (onlyWithoutDescription) {
        for (const Id3v2Frame& old : m_frames.value(frame.id)) {
            if (old.kind != Id3v2Frame::Kind::Binary && !old.description.isEmpty())
                kept.append(old);
        }
    }
    // Removing and re-adding moves the identifier to the end of m_order even when it was already
    // present.
    m_frames.remove(frame.id);
    m_order.removeAll(frame.id);
    for (const Id3v2Frame& old : kept)
        AddFrame(old);
    AddFrame(frame);
}

void cMP3ID3v2::setText(const QByteArray& id, QString& member, const QString& value)
{
    // The member takes the value before the frame is rebuilt, so the getter and the store agree.
    member = value;
    replaceFrame(Id3v2Frame::FromText(id, value));
}

void cMP3ID3v2::SetTitle(const QString& value) { setText("TIT2", m_title, value); }
void cMP3ID3v2::SetArtist(const QString& value) { setText("TPE1", m_artist, value); }
void cMP3ID3v2::SetAlbum(const QString& value) { setText("TALB", m_album, value); }
void cMP3ID3v2::SetTrack(const QString& value) { setText("TRCK", m_track, value); }
void cMP3ID3v2::SetEncodedBy(const QString& value) { setText("TENC", m_encodedBy, value); }
void cMP3ID3v2::SetLinkTo(const QString& value) { setText("WXXX", m_linkTo, value); }
void cMP3ID3v2::SetOriginalArtist(const QString& value) { setText("TOPE", m_originalArtist, value); }
void cMP3ID3v2::SetComposer(const QString& value) { setText("TCOM", m_composer, value); }
void cMP3ID3v2::SetCopyright(const QString& value) { setText("TCOP", m_copyright, value); }
void cMP3ID3v2::SetAudioURL(const QString& value) { setText("WOAF", m_audioUrl, value); }
void cMP3ID3v2::SetBuyURL(const QString& value) { setText("WCOM", m_buyUrl, value); }
void cMP3ID3v2::SetArtistURL(const QString& value) { setText("WOAR", m_artistUrl, value); }
void cMP3ID3v2::SetLyrics(const QString& value) { setText("USLT", m_lyrics, value); }

void cMP3ID3v2::SetYear(const QString& value)
{
    // A recording time carried over from a version 2.4 tag would contradict the new year.
    if (m_frames.contains("TDRC"))
        RemoveFrame("TDRC");
    setText("TYER", m_year, value);
}

void cMP3ID3v2::SetComment(const QString& value)
{
    m_comment = value;
    replaceFrame(Id3v2Frame::FromText("COMM", value), true);
}

void cMP3ID3v2::SetPlayCounter(const QString& value)
{
    Id3v2Frame frame;
    frame.id = "PCNT";
    frame.data = counterData(value);
    // The member is read back from the stored bytes, so " 12 " becomes "12" and "abc" becomes "0".
    m_playCounter = counterText(frame.data);
    replaceFrame(frame);
}

void cMP3ID3v2::SetGenre(quint8 value)
{
    m_genre = value;
    rebuildGenreFrame();
}

void cMP3ID3v2::SetOtherGenreName(const QString& value)
{
    m_otherGenreName = value;
    rebuildGenreFrame();
}

// Builds "(genre)name" from both members, so either setter rewrites the whole TCON frame; 17 and
// "Rock" give "(17)Rock".
void cMP3ID3v2::rebuildGenreFrame()
{
    replaceFrame(Id3v2Frame::FromText(
        "TCON", QStringLiteral("(%1)%2").arg(m_genre).arg(m_otherGenreName)));
}

void cMP3ID3v2::Update()
{
    QList<Id3v2Frame> frames;
    // Instances of one identifier stay together, in the order they were added.
    for (const QByteArray& id : std::as_const(m_order))
        frames += m_frames.value(id);
    QByteArray tag = Id3v2Writer::BuildTag(frames, className);

    TagFile file(m_path, TagFile::Mode::ReadWrite, className);
    const qint64 length = file.size();
    const Id3v2Reader::TagLocation location = Id3v2Reader::FindTag(file);
    // Writing in place needs an existing tag, a new tag strictly smaller than that region, and a
    // region lying wholly inside the file.
    if (location.found && tag.size() < location.regionSize
        && location.offset + location.regionSize <= length) {
        // The header declares the old region less its 10-byte header, and zero padding fills the
        // rest, so the audio after it does not move. For example, a 4096-byte region and a
        // 1500-byte tag give a declared size of 4086 and 2596 padding bytes.
        Id3v2Writer::SetDeclaredSize(tag, quint32(location.regionSize - 10));
        tag.append(QByteArray(location.regionSize - tag.size(), '\0'));
        file.writeAt(location.offset, tag);
        file.sync();
        return;
    }

    // Otherwise the tag gets a region of NewRegionSize bytes, which must still fit the largest
    // declared size.
    const qint64 region = Id3v2Writer::NewRegionSize(tag.size());
    if (region - 10 > largestDeclaredSize)
        throw SystemTagError(EFBIG, className);
    Id3v2Writer::SetDeclaredSize(tag, quint32(region - 10));
    tag.append(QByteArray(region - tag.size(), '\0'));
    // RewriteFile replaces the span from..to with the tag. The span is the old region, cut at the
    // end of the file when it claims more than the file holds; without a tag it is the empty span
    // at 0, which inserts the tag at the start.
    const qint64 from = location.found ? location.offset : 0;
    const qint64 to = location.found ? std::min(location.offset + location.regionSize, length) : 0;
    RewriteFile(file, m_path, from, to, tag);
}
