/*
 * Tests how cMP3ID3v2 finds and decodes an ID3 version 2 tag: the header search, genre text, text
 * encodings, comment and lyrics frames, repeated and unknown frames, version 2.2 identifiers,
 * unsynchronisation, extended headers, compression and damaged input. The fixture keeps one
 * temporary folder and one cMP3ID3v2. load overwrites song.mp3 and calls SetMP3File on that same
 * object, so tests with several loads also check that each load replaces everything the last one
 * found. Fixture's Tag, Frame22/23/24, Latin1Text, BigEndian, SyncSafe and AudioFrames build the
 * input bytes.
 */
#include "TagFixtures.h"

#include "tags/TagError.h"
#include "tags/cMP3ID3v2.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Fixture;

namespace {

class Id3v2Read : public ::testing::Test
{
protected:
    // Writes the bytes and reads them through a fresh object.
    cMP3ID3v2& load(const QByteArray& bytes)
    {
        Write(file(), bytes);
        // Reusing the member means each load must clear what the previous load found.
        tag.SetMP3File(file());
        return tag;
    }
    QString file() const { return dir.filePath(QStringLiteral("song.mp3")); }

    QTemporaryDir dir;
    cMP3ID3v2 tag;
};

// Two bytes per UTF-16 unit, low byte first, with the FF FE byte order mark in front unless bom is
// false.
QByteArray utf16le(const QString& text, bool bom = true)
{
    QByteArray bytes = bom ? QByteArray("\xFF\xFE") : QByteArray();
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// High byte first and no byte order mark.
QByteArray utf16be(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return bytes;
}

} // namespace

TEST_F(Id3v2Read, FindingTheTag)
{
    const QByteArray audio = AudioFrames(12);
    const QByteArray simple = Tag(3, Frame23("TIT2", Latin1Text("Found")));
    // TagPosition is the tag's offset plus 4: 4 at the start; 4094 + 4 behind the junk, where the
    // 10-byte header spans the 4096-byte mark; 10 + 4 behind the header whose size bytes have the
    // high bit set. A tag after audio data is not found.
    const struct {
        const char* name;
        QByteArray bytes;
        bool found;
        qint64 position;
    } cases[] = {
        {"at the start", simple + audio, true, 4},
        {"after junk, across a chunk border", QByteArray(4094, 'x') + simple + audio, true, 4098},
        {"after the first audio frame", audio.left(417) + simple + audio, false, 0},
        {"audio within the first chunk, ID3 later", audio + simple, false, 0},
        {"malformed header skipped", QByteArray("ID3\x03\x00\x00\x80\x80\x80\x80", 10) + simple + audio,
         true, 14},
        {"no audio, no tag", QByteArray(10000, 'a'), false, 0},
        {"empty file", QByteArray(), false, 0},
    };
    for (const auto& c : cases) {
        load(c.bytes);
        EXPECT_EQ(tag.HasID3v2Tag(), c.found) << c.name;
        EXPECT_EQ(tag.TagPosition(), c.position) << c.name;
        EXPECT_EQ(tag.Title(), c.found ? QStringLiteral("Found") : QString()) << c.name;
        // No case has a TCON frame, so the genre stays 255.
        EXPECT_EQ(tag.Genre(), 255) << c.name;
    }
}

TEST_F(Id3v2Read, GenreFrameForms)
{
    const struct {
        const char* text;
        int genre;
        const char* other;
    } cases[] = {
        {"(17)", 17, "Rock"},         {"(17)Rock and more", 17, "Rock and more"},
        {"(17)x", 17, "Rock"},        {"Trance", 255, "Trance"},
        {"(300)", 255, "(300)"},      {"(abc)Name", 255, "(abc)Name"},
        {"(255)", 255, ""},           {"(12)Other", 12, "Other"},
    };
    // A bracketed number up to 254 sets Genre, and the text after it becomes OtherGenreName,
    // except that a one-character remainder as in "(17)x" gives the table name. Numbers over 254,
    // or text that is not digits, leave genre 255 and keep the whole text; "(255)" gives no name.
    for (const auto& c : cases) {
        load(Tag(3, Frame23("TCON", Latin1Text(c.text))) + AudioFrames(1));
        EXPECT_EQ(tag.Genre(), c.genre) << c.text;
        EXPECT_EQ(tag.OtherGenreName(), QString::fromLatin1(c.other)) << c.text;
    }
}

TEST_F(Id3v2Read, TextEncodingsByTheirEncodingByte)
{
    const QString name = QStringLiteral("Ærø – 東京");
    const struct {
        const char* name;
        QByteArray content;
        QString expected;
    } cases[] = {
        {"ISO-8859-1", QByteArray("\0Caf\xE9", 5), QStringLiteral("Café")},
        {"ISO-8859-1 with terminator", QByteArray("\0Plain\0", 7), QStringLiteral("Plain")},
        {"UTF-16 little-endian BOM", QByteArray(1, '\1') + utf16le(name) + QByteArray(2, '\0'), name},
        {"UTF-16 big-endian BOM", QByteArray(1, '\1') + "\xFE\xFF" + utf16be(name), name},
        {"UTF-16BE", QByteArray(1, '\2') + utf16be(name), name},
        {"UTF-8", QByteArray(1, '\3') + name.toUtf8() + QByteArray(1, '\0'), name},
        {"several values", QByteArray("\3One\0Two", 8), QStringLiteral("One/Two")},
    };
    // The first content byte picks the encoding: 0 ISO-8859-1, 1 UTF-16 with a byte order mark in
    // either order, 2 UTF-16 big-endian without one, 3 UTF-8. A trailing terminator is dropped,
    // and values separated by a zero byte are joined with "/".
    for (const auto& c : cases) {
        load(Tag(4, Frame24("TPE1", c.content)) + AudioFrames(1));
        EXPECT_EQ(tag.Artist(), c.expected) << c.name;
    }
}

TEST_F(Id3v2Read, CommentsAndLyricsByLanguageAndDescription)
{
    // The first comment has the description "iTunNORM" and is left out of Comment; the two with
    // empty descriptions are joined with "\r\n", although one is ISO-8859-1 and the other UTF-16.
    const QByteArray body =
        Frame23("COMM", QByteArray("\0engiTunNORM\0 0000 0001", 23))
        + Frame23("COMM", QByteArray("\0eng\0A comment", 14))
        + Frame23("COMM", QByteArray(1, '\1') + "eng" + utf16le(QStringLiteral("")) + QByteArray(2, '\0')
                              + utf16le(QStringLiteral("Zweiter ✓")))
        + Frame23("USLT", QByteArray("\0deu\0La la la\r\nla", 18))
        + Frame23("WXXX", QByteArray("\0\0https://example.org", 21));
    load(Tag(3, body) + AudioFrames(1));
    EXPECT_EQ(tag.Comment(), QStringLiteral("A comment\r\nZweiter ✓"));
    // USLT content is encoding, the language code deu, an empty description, then the lyrics with
    // their line break kept.
    EXPECT_EQ(tag.Lyrics(), QStringLiteral("La la la\r\nla"));
    // WXXX with an empty description supplies LinkTo.
    EXPECT_EQ(tag.LinkTo(), QStringLiteral("https://example.org"));
    // TagsInFrame still counts all three comments, and FrameInstance numbers them from 1 in file
    // order.
    ASSERT_EQ(tag.TagsInFrame("COMM"), 3);
    EXPECT_EQ(tag.FrameInstance("COMM", 1).description, QStringLiteral("iTunNORM"));
    EXPECT_EQ(tag.FrameInstance("COMM", 1).language, QByteArray("eng"));
}

TEST_F(Id3v2Read, RepeatedFramesAndTheStore)
{
    load(Tag(3, Frame23("TIT2", Latin1Text("First")) + Frame23("TPE1", Latin1Text("Artist"))
                    + Frame23("TIT2", Latin1Text("Second")) + Frame23("PCNT", BigEndian(1234))
                    + Frame23("XYZW", QByteArray("\x01\x02\0\x03", 4)),
             0, 300)
         + AudioFrames(1));
    // With two TIT2 frames, the last one wins for Title.
    EXPECT_EQ(tag.Title(), QStringLiteral("Second"));
    EXPECT_EQ(tag.TagsInFrame("TIT2"), 2);
    EXPECT_EQ(tag.TagsInFrame("NONE"), 0);
    // PCNT holds a big-endian number that comes back as decimal text.
    EXPECT_EQ(tag.PlayCounter(), QStringLiteral("1234"));
    // FrameCount counts identifiers, not instances, so TIT2 counts once and the total is 4, listed
    // in the order first seen; the unknown XYZW keeps its raw bytes.
    ASSERT_EQ(tag.FrameCount(), 4);
    EXPECT_EQ(tag.Frame(1), QByteArray("TIT2"));
    EXPECT_EQ(tag.Frame(4), QByteArray("XYZW"));
    EXPECT_EQ(tag.FrameInstance("XYZW", 1).data, QByteArray("\x01\x02\0\x03", 4));
    EXPECT_EQ(tag.ID3v2TagVersion(), 3);
    EXPECT_EQ(tag.TagVersion(), 3);

    // Frame numbers start at 1, so 0 and one past the count both throw OutOfRangeError.
    for (int bad : {0, 5}) {
        try {
            tag.Frame(bad);
            FAIL() << bad;
        } catch (const TagError& e) {
            EXPECT_EQ(e.code, cMP3ID3v2::OutOfRangeError);
            EXPECT_TRUE(e.source.endsWith(QStringLiteral(".cMP3ID3v2")));
        }
    }
}

TEST_F(Id3v2Read, Version22IsReadThroughTheIdentifierTable)
{
    const QByteArray body = Frame22("TT2", Latin1Text("Old title")) + Frame22("TP1", Latin1Text("Old artist"))
                            + Frame22("TAL", Latin1Text("Album")) + Frame22("TYE", Latin1Text("1998"))
                            + Frame22("COM", QByteArray("\0eng\0Remark", 11)) + Frame22("TRK", Latin1Text("4/9"))
                            + Frame22("TEN", Latin1Text("Enc")) + Frame22("TCO", Latin1Text("(8)"))
                            + Frame22("PIC", QByteArray("\0PNG\x03\0\x89PNG", 10))
                            + Frame22("XXX", QByteArray("dropped"));
    // Three-letter identifiers map to their four-letter forms; the PIC image format PNG becomes
    // the MIME type image/png inside an APIC frame, and XXX, which has no mapping, is dropped.
    load(Tag(2, body) + AudioFrames(1));
    EXPECT_EQ(tag.ID3v2TagVersion(), 2);
    EXPECT_EQ(tag.Title(), QStringLiteral("Old title"));
    EXPECT_EQ(tag.Artist(), QStringLiteral("Old artist"));
    EXPECT_EQ(tag.Album(), QStringLiteral("Album"));
    EXPECT_EQ(tag.Year(), QStringLiteral("1998"));
    EXPECT_EQ(tag.Comment(), QStringLiteral("Remark"));
    EXPECT_EQ(tag.Track(), QStringLiteral("4/9"));
    EXPECT_EQ(tag.EncodedBy(), QStringLiteral("Enc"));
    EXPECT_EQ(tag.Genre(), 8);
    // Genre 8 has no text after it, so OtherGenreName comes from the genre table.
    EXPECT_EQ(tag.OtherGenreName(), QStringLiteral("Jazz"));
    EXPECT_EQ(tag.FrameInstance("APIC", 1).data, QByteArray("\0image/png\0\x03\0\x89PNG", 17));
    EXPECT_EQ(tag.TagsInFrame("XXX"), 0);

    // Written back as a version 2.3 tag.
    tag.Update();
    cMP3ID3v2 again;
    again.SetMP3File(file());
    EXPECT_EQ(again.ID3v2TagVersion(), 3);
    EXPECT_EQ(again.Title(), QStringLiteral("Old title"));
    EXPECT_EQ(again.Comment(), QStringLiteral("Remark"));
    // The converted picture data survives the write unchanged.
    EXPECT_EQ(again.FrameInstance("APIC", 1).data, tag.FrameInstance("APIC", 1).data);
}

TEST_F(Id3v2Read, UnsynchronisationExtendedHeadersAndCompression)
{
    // Unsynchronised 2.3 tag: 0xFF 0x00 pairs inside frame content (and sizes) go back to 0xFF.
    const QByteArray picture("\xFF\xE0\xFF\x00\x01", 5);
    QByteArray body23 = Frame23("APIC", picture) + Frame23("TIT2", Latin1Text("After"));
    QByteArray unsynced;
    // A zero byte is inserted after every 0xFF, which the reader must undo when header flag 0x80
    // is set; the picture's own FF 00 becomes FF 00 00 and reads back as FF 00.
    for (char c : body23) {
        unsynced += c;
        if (quint8(c) == 0xFF)
            unsynced += char(0);
    }
    load(Tag(3, unsynced, 0x80) + AudioFrames(1));
    EXPECT_EQ(tag.FrameInstance("APIC", 1).data, picture);
    EXPECT_EQ(tag.Title(), QStringLiteral("After"));

    // Extended headers: 2.3 counts 6 bytes after its size, 2.4 counts the whole header.
    const QByteArray ext23 = BigEndian(6) + QByteArray(6, '\0');
    load(Tag(3, ext23 + Frame23("TIT2", Latin1Text("Ext 2.3")), 0x40) + AudioFrames(1));
    EXPECT_EQ(tag.Title(), QStringLiteral("Ext 2.3"));
    // ext23 is 4 + 6 = 10 bytes with size 6, and ext24 is 4 + 2 = 6 bytes with size 6.
    const QByteArray ext24 = SyncSafe(6) + QByteArray("\x01\x00", 2);
    load(Tag(4, ext24 + Frame24("TIT2", Latin1Text("Ext 2.4")), 0x40) + AudioFrames(1));
    EXPECT_EQ(tag.Title(), QStringLiteral("Ext 2.4"));

    // 2.4 frame with unsynchronisation and a data length indicator.
    const QByteArray raw = QByteArray(1, '\3') + QByteArray("\xC3\xBF\xFF", 3);
    // Flags 0x03 mark unsynchronisation and a data length indicator; the indicator counts the 4
    // bytes left once the zero after 0xFF is removed, and C3 BF after the encoding byte is UTF-8
    // for ÿ.
    const QByteArray stored = SyncSafe(quint32(raw.size())) + QByteArray("\3\xC3\xBF\xFF\x00", 5);
    load(Tag(4, Frame24("TALB", stored, 0x03) + Frame24("TIT2", Latin1Text("Next"))) + AudioFrames(1));
    EXPECT_EQ(tag.Album().left(1), QStringLiteral("ÿ"));
    EXPECT_EQ(tag.Title(), QStringLiteral("Next"));

    // Compressed frames of 2.3 (size in front) and 2.4 (data length indicator).
    const QByteArray text = Latin1Text("Packed title");
    const QByteArray packed = qCompress(text).mid(4); // zlib stream without Qt's size
    // In 2.3 the decompressed size precedes the zlib data as a plain big-endian number; in 2.4,
    // flags 0x09 mark compression plus a syncsafe data length indicator.
    load(Tag(3, Frame23("TIT2", BigEndian(quint32(text.size())) + packed, 0x80)) + AudioFrames(1));
    EXPECT_EQ(tag.Title(), QStringLiteral("Packed title"));
    load(Tag(4, Frame24("TIT2", SyncSafe(quint32(text.size())) + packed, 0x09)) + AudioFrames(1));
    EXPECT_EQ(tag.Title(), QStringLiteral("Packed title"));
}

TEST_F(Id3v2Read, BrokenAndUnknownTagsNeverFail)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool hasTag;
    } cases[] = {
        {"version 5", Tag(5, Frame23("TIT2", Latin1Text("x"))), true},
        {"frame larger than the tag", Tag(3, Frame23("TIT2", Latin1Text("xyz")).left(12)), true},
        {"declared size beyond the file", QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + "TIT2", true},
        {"garbage identifier", Tag(3, QByteArray("ti t\0\0\0\1\0\0x", 11)), true},
        {"2.2 compressed tag", Tag(2, Frame22("TT2", Latin1Text("x")), 0x40), true},
        {"bad encoding byte", Tag(3, Frame23("TIT2", QByteArray("\x09xyz"))), true},
    };
    for (const auto& c : cases) {
        // None of these throw: each still counts as a tag but yields no title, whether the version
        // is unknown, a frame overruns the tag or the file, the identifier is invalid, a 2.2 tag
        // sets its compression flag or the encoding byte is out of range.
        load(c.bytes + AudioFrames(1));
        EXPECT_EQ(tag.HasID3v2Tag(), c.hasTag) << c.name;
        EXPECT_EQ(tag.Title(), QString()) << c.name;
    }
    load(Tag(3, Frame23("TIT2", QByteArray("\x09xyz"))) + AudioFrames(1));
    // The undecodable frame's bytes stay in the store as they were.
    EXPECT_EQ(tag.FrameInstance("TIT2", 1).data, QByteArray("\x09xyz")); // kept as it was
}

TEST_F(Id3v2Read, Version24RecordingTimeGivesTheYear)
{
    load(Tag(4, Frame24("TDRC", QByteArray("\0" "2003-05-01", 11))) + AudioFrames(1));
    // In 2.4 the year comes from the date in TDRC.
    EXPECT_EQ(tag.Year(), QStringLiteral("2003"));
    tag.SetYear(QStringLiteral("2004"));
    // Setting the year replaces TDRC with a TYER frame.
    EXPECT_EQ(tag.TagsInFrame("TDRC"), 0);
    EXPECT_EQ(tag.FrameText("TYER", 1), QStringLiteral("2004"));
}

TEST_F(Id3v2Read, MissingFileFails)
{
    try {
        tag.SetMP3File(dir.filePath(QStringLiteral("missing.mp3")));
        FAIL();
    } catch (const TagError& e) {
        EXPECT_EQ(e.code, ENOENT);
    }
    // After a failed load, the object reports no tag and no frames.
    EXPECT_FALSE(tag.HasID3v2Tag());
    EXPECT_EQ(tag.FrameCount(), 0);
}

TEST_F(Id3v2Read, CompressedFramesCannotUnpackWithoutBound)
{
    // About 64 KiB that would unpack to 65 MiB: left out, the frames around it stay.
    const QByteArray bomb = qCompress(QByteArray(65 << 20, '\0'), 9).mid(4);
    load(Tag(3, Frame23("TIT2", Latin1Text("Before")) + Frame23("PRIV", BigEndian(65 << 20) + bomb, 0x80)
                    + Frame23("TALB", Latin1Text("After")))
         + AudioFrames(1));
    // Only the oversized PRIV frame is dropped; the frames before and after it are still read, so
    // the reader stays aligned past it.
    EXPECT_EQ(tag.Title(), QStringLiteral("Before"));
    EXPECT_EQ(tag.Album(), QStringLiteral("After"));
    EXPECT_EQ(tag.TagsInFrame("PRIV"), 0);
}
