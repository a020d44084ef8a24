/*
 * Checks the tag classes against the mutagen Python library in both directions. Tags written by
 * cMP3ID3v1 and cMP3ID3v2 must read back the same through mutagen, and tags that mutagen writes
 * must be read correctly and must survive both an unchanged rewrite and one that grows the tag.
 * The embedded script goes to the interpreter with -c and does one of three things: it prints
 * every ID3v2 frame as JSON keyed by mutagen's hash key, it prints text frames merged with the
 * version 1 tag, or it writes a fixed set of frames. The fixture finds the interpreter in SetUp
 * and skips when none is found, and each test works inside the fixture's temporary directory.
 */
#include "ExternalTools.h"
#include "TagFixtures.h"

#include "tags/Id3v2Reader.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Fixture;

namespace {

// Reads (dump PATH) or writes (write PATH VERSION ENCODING) tags with mutagen.
const char script[] = R"PY(
import json, sys
from mutagen.id3 import (ID3, APIC, COMM, PRIV, TALB, TCON, TDRC, TIT2, TPE1, TRCK, TXXX,
                         USLT, WXXX)

def dump(path):
    tags = ID3(path, load_v1=False)
    out = {"version": list(tags.version)}
    for frame in tags.values():
        d = {"id": frame.FrameID}
        for name in ("desc", "lang", "url", "mime", "owner", "count"):
            if hasattr(frame, name):
                d[name] = getattr(frame, name)
        if hasattr(frame, "text"):
            text = frame.text
            d["text"] = [text] if isinstance(text, str) else [str(t) for t in text]
        if hasattr(frame, "type"):
            d["type"] = int(frame.type)
        if hasattr(frame, "data"):
            d["data"] = frame.data.hex()
        out[frame.HashKey] = d
    print(json.dumps(out, sort_keys=True))

def dump_v1(path):
    tags = ID3(path, load_v1=True)
    print(json.dumps({k: [str(t) for t in f.text] for k, f in tags.items() if hasattr(f, "text")}))

def write(path, version, encoding, title, artist, comment):
    tags = ID3()
    tags.add(TIT2(encoding=encoding, text=title))
    tags.add(TPE1(encoding=encoding, text=artist))
    tags.add(TALB(encoding=encoding, text="Album"))
    tags.add(TRCK(encoding=encoding, text="5/12"))
    tags.add(TCON(encoding=encoding, text="Trance"))
    tags.add(TDRC(encoding=encoding, text="2004"))
    tags.add(COMM(encoding=encoding, lang="eng", desc="", text=comment))
    tags.add(COMM(encoding=encoding, lang="eng", desc="iTunNORM", text=" 00000A 00000B"))
    tags.add(USLT(encoding=encoding, lang="eng", desc="", text=comment + "\nsecond line"))
    tags.add(TXXX(encoding=encoding, desc="MOOD", text="calm"))
    tags.add(WXXX(encoding=encoding, desc="", url="https://example.org/x"))
    tags.add(APIC(encoding=encoding, mime="image/png", type=3, desc="cover",
                  data=bytes(range(256)) * 8 + b"\xff\x00\xff\xfb"))
    tags.add(PRIV(owner="owner@example.org", data=b"\x00\x01\xff\x00binary"))
    tags.save(path, v2_version=version)

if sys.argv[1] == "dump":
    dump(sys.argv[2])
elif sys.argv[1] == "dump_v1":
    dump_v1(sys.argv[2])
else:
    write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6], sys.argv[7])
)PY";

class MutagenCrossCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty path means no interpreter with mutagen was found, so every test in the fixture
        // is skipped rather than failed.
        python = ExternalTools::MutagenPython();
        if (python.isEmpty())
            GTEST_SKIP() << "python3-mutagen is not installed";
    }

    // Runs the script in the given mode and parses the one line of JSON it prints. A failed run or
    // unparsable output yields an empty object, so the later field checks fail instead of
    // crashing. EXPECT is used here because fatal gtest assertions only work in functions
    // returning void.
    QJsonObject dump(const QString& path, const char* mode = "dump") const
    {
        const auto result = ExternalTools::Run(
            python, {QStringLiteral("-c"), QString::fromLatin1(script), QLatin1String(mode), path});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return QJsonDocument::fromJson(result.out).object();
    }

    // The bytes behind the version 2 tag region.
    static QByteArray audioOf(const QByteArray& file)
    {
        if (!file.startsWith("ID3"))
            return file;
        // Skips the 10-byte header plus the tag size stored at offset 6, a size that leaves out
        // the header. For example, a fixture tag with a 300-byte body stores 00 00 02 2C, so the
        // audio starts at byte 310. Input without the ID3 marker is returned whole.
        return file.mid(10 + Id3v2Reader::SyncSafe(file.constData() + 6));
    }

    QString python;
    // Each test gets a fresh directory, which is removed together with the fixture.
    QTemporaryDir dir;
};

// Collects the text list of the frame stored under a mutagen hash key. A missing key, or a frame
// without text, gives an empty list, which never equals an expected single value.
QStringList texts(const QJsonObject& dump, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : dump.value(QLatin1String(key)).toObject().value(QStringLiteral("text")).toArray())
        out << v.toString();
    return out;
}

} // namespace

// The version 1 tag is written onto bare audio frames first, and then the version 2 tag is added
// to the same file, so both tags must coexist.
TEST_F(MutagenCrossCheck, TagsWeWriteReadTheSame)
{
    const QString path = dir.filePath(QStringLiteral("ours.mp3"));
    Write(path, AudioFrames(5));
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    v1.SetTitle(QStringLiteral("Café au lait"));
    v1.SetArtist(QStringLiteral("Artist"));
    v1.SetAlbum(QStringLiteral("Album"));
    v1.SetYear(QStringLiteral("1999"));
    v1.SetComment(QStringLiteral("Comment"));
    v1.SetTrack(7);
    v1.SetGenre(17);
    v1.Update();
    // dump_v1 loads with version 1 merging on, so mutagen reports the v1 fields under v2 frame
    // names. Genre number 17 comes back as its name, and the numeric track comes back as text.
    const QJsonObject fromV1 = dump(path, "dump_v1");
    EXPECT_EQ(fromV1.value(QStringLiteral("TIT2")).toArray().at(0).toString(), QStringLiteral("Café au lait"));
    EXPECT_EQ(fromV1.value(QStringLiteral("TRCK")).toArray().at(0).toString(), QStringLiteral("7"));
    EXPECT_EQ(fromV1.value(QStringLiteral("TCON")).toArray().at(0).toString(), QStringLiteral("Rock"));
    EXPECT_EQ(fromV1.value(QStringLiteral("TDRC")).toArray().at(0).toString(), QStringLiteral("1999"));

    cMP3ID3v2 v2;
    v2.SetMP3File(path);
    const QString unicode = QStringLiteral("Ελληνικά – 東京");
    v2.SetTitle(unicode);
    v2.SetArtist(QStringLiteral("Björk"));
    v2.SetAlbum(QStringLiteral("Album"));
    v2.SetYear(QStringLiteral("2001"));
    v2.SetComment(QStringLiteral("Written by us ✓"));
    v2.SetGenre(17);
    v2.SetOtherGenreName(QStringLiteral("Rock"));
    v2.SetTrack(QStringLiteral("3"));
    v2.SetLinkTo(QStringLiteral("https://example.org/link"));
    v2.SetLyrics(QStringLiteral("La la\nla"));
    v2.SetPlayCounter(QStringLiteral("42"));
    v2.SetAudioURL(QStringLiteral("https://example.org/audio"));
    v2.Update();

    const QJsonObject d = dump(path);
    // The second element of the version list is the major version, so the classes are expected to
    // write ID3v2.3.
    EXPECT_EQ(d.value(QStringLiteral("version")).toArray().at(1).toInt(), 3);
    EXPECT_EQ(texts(d, "TIT2"), QStringList{unicode});
    EXPECT_EQ(texts(d, "TPE1"), QStringList{QStringLiteral("Björk")});
    EXPECT_EQ(texts(d, "TRCK"), QStringList{QStringLiteral("3")});
    EXPECT_EQ(texts(d, "TCON"), QStringList{QStringLiteral("Rock")}); // "(17)Rock" as mutagen sees it
    EXPECT_EQ(texts(d, "TDRC"), QStringList{QStringLiteral("2001")});
    // The expected key contains a NUL character, so it is assembled piecewise.
    const QJsonObject comment = d.value(QStringLiteral("COMM::") + QChar(0) + QStringLiteral("nt")).toObject();
    EXPECT_EQ(comment.value(QStringLiteral("text")).toArray().at(0).toString(), QStringLiteral("Written by us ✓"));
    EXPECT_EQ(comment.value(QStringLiteral("desc")).toString(), QString());
    const QJsonObject lyrics = d.value(QStringLiteral("USLT::") + QChar(0) + QStringLiteral("nt")).toObject();
    EXPECT_EQ(lyrics.value(QStringLiteral("text")).toArray().at(0).toString(), QStringLiteral("La la\nla"));
    // SetLinkTo lands in a WXXX frame with an empty description, SetAudioURL lands in WOAF, and
    // SetPlayCounter lands in the count field of PCNT.
    EXPECT_EQ(d.value(QStringLiteral("WXXX:")).toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("https://example.org/link"));
    EXPECT_EQ(d.value(QStringLiteral("WOAF")).toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("https://example.org/audio"));
    EXPECT_EQ(d.value(QStringLiteral("PCNT")).toObject().value(QStringLiteral("count")).toInt(), 42);
    // The version 1 tag is still at the end, behind the audio.
    EXPECT_EQ(dump(path, "dump_v1").value(QStringLiteral("TIT2")).toArray().at(0).toString(), unicode);
}

// For each case, runs mutagen's writer and checks that cMP3ID3v2 reads every field. It then checks
// that an unchanged Update keeps every frame mutagen sees apart from the version, and that a grown
// title rewrites the tag without touching the audio.
TEST_F(MutagenCrossCheck, TagsMutagenWritesAreReadAndSurviveUpdate)
{
    // Encodings follow ID3 numbering: 0 is Latin-1, 1 is UTF-16 with a byte order mark, 2 is
    // UTF-16 big-endian and 3 is UTF-8. Encodings 2 and 3 are valid only in version 4 tags, so
    // each is paired with version 4.
    const struct {
        int version;
        int encoding;
        const char* title;
        const char* artist;
        const char* comment;
    } cases[] = {
        {3, 0, "Café", "Zoë", "Plain comment"},
        {3, 1, "Ελληνικά", "東京 Artist", "Σχόλιο"},
        {4, 3, "Ünïcödé ✓", "Артист", "Комментарий"},
        {4, 2, "Big endian ☃", "Artist", "Comment ☃"},
    };
    const QByteArray audio = AudioFrames(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Every case reuses one path. Write replaces the file with bare audio, so no tag from the
        // previous case remains.
        const QString path = dir.filePath(QStringLiteral("theirs.mp3"));
        Write(path, audio);
        const auto written = ExternalTools::Run(
            python, {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("write"), path,
                     QString::number(c.version), QString::number(c.encoding), QString::fromUtf8(c.title),
                     QString::fromUtf8(c.artist), QString::fromUtf8(c.comment)});
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();
        // Mutagen's view before any change, which both later rewrites are compared against.
        const QJsonObject before = dump(path);

        cMP3ID3v2 tag;
        tag.SetMP3File(path);
        EXPECT_EQ(tag.ID3v2TagVersion(), c.version);
        EXPECT_EQ(tag.Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(tag.Artist(), QString::fromUtf8(c.artist));
        EXPECT_EQ(tag.Album(), QStringLiteral("Album"));
        EXPECT_EQ(tag.Track(), QStringLiteral("5/12"));
        EXPECT_EQ(tag.Year(), QStringLiteral("2004"));
        EXPECT_EQ(tag.Comment(), QString::fromUtf8(c.comment));
        EXPECT_EQ(tag.Lyrics(), QString::fromUtf8(c.comment) + QStringLiteral("\nsecond line"));
        EXPECT_EQ(tag.LinkTo(), QStringLiteral("https://example.org/x"));
        // A TCON holding plain text with no number in parentheses reads as genre 255, with the
        // text kept as the other genre name.
        EXPECT_EQ(tag.Genre(), 255);
        EXPECT_EQ(tag.OtherGenreName(), QStringLiteral("Trance"));

        // Unchanged, every frame reads back the same through mutagen, and the audio stays.
        tag.Update();
        QJsonObject after = dump(path);
        // Update writes version 3 even when mutagen wrote version 4, so the version entry is
        // removed from both sides. Every frame must then match exactly, including the binary APIC
        // and PRIV data.
        EXPECT_EQ(after.value(QStringLiteral("version")).toArray().at(1).toInt(), 3);
        after.remove(QStringLiteral("version"));
        QJsonObject expected = before;
        expected.remove(QStringLiteral("version"));
        EXPECT_EQ(after, expected);
        EXPECT_EQ(audioOf(Read(path)), audio);

        // Edited so that the tag outgrows its region: rewritten, the rest unchanged.
        const QString longTitle = QString::fromUtf8(c.title).repeated(400);
        // Loads the file again, so the edit starts from what the previous Update wrote.
        tag.SetMP3File(path);
        // Repeating the title 400 times turns even the shortest title, Café, into 1600 characters.
        tag.SetTitle(longTitle);
        tag.Update();
        after = dump(path);
        EXPECT_EQ(texts(after, "TIT2"), QStringList{longTitle});
        after.remove(QStringLiteral("version"));
        after.remove(QStringLiteral("TIT2"));
        // Only TIT2 may differ, so it is dropped from both sides; expected already lacks the
        // version from the earlier comparison.
        expected.remove(QStringLiteral("TIT2"));
        EXPECT_EQ(after, expected);
        EXPECT_EQ(audioOf(Read(path)), audio);
    }
}
