/*
 * Tests the ID3 version 1 tag class: reading the 128-byte block at the end of a file, writing it
 * back, and its error reports. Each fixture test builds an MP3 in a temporary folder from Fixture
 * audio frames plus an optional block from v1Tag. It points a cMP3ID3v1 at the file with
 * SetMP3File and checks the getters, or calls Update and inspects the bytes. GenreTable checks the
 * static number-to-name table on its own.
 */
#include "TagFixtures.h"

#include "tags/TagError.h"
#include "tags/cMP3ID3v1.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A version 1 tag with the given fields, laid out byte by byte.
QByteArray v1Tag(const QByteArray& title, const QByteArray& comment30, quint8 track, quint8 genre)
{
    // 3 + 30 title + 30 artist + 30 album + 4 year + 28 comment + zero + track + genre = 128
    // bytes, so the title sits at offset 3, artist 33, album 63, year 93, comment 97, track 126
    // and genre 127.
    QByteArray tag("TAG");
    // The true argument truncates longer input, so each field keeps its fixed width.
    tag += title.leftJustified(30, '\0', true);
    tag += QByteArray("Artist").leftJustified(30, ' ');
    tag += QByteArray(30, '\0');
    tag += QByteArray("1999");
    tag += comment30.leftJustified(28, '\0', true);
    tag += char(0);
    tag += char(track);
    tag += char(genre);
    return tag;
}

class Id3v1 : public ::testing::Test
{
protected:
    QString path(const char* name = "song.mp3") const { return dir.filePath(QLatin1String(name)); }
    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Id3v1, NewObjectAndResetValues)
{
    cMP3ID3v1 tag;
    // A new object reports genre 0, but after loading a file without a tag it reports 255, so a
    // load resets the fields.
    EXPECT_EQ(tag.Genre(), 0);
    EXPECT_FALSE(tag.HasID3v1Tag());
    Fixture::Write(path(), Fixture::AudioFrames(2));
    tag.SetMP3File(path());
    EXPECT_FALSE(tag.HasID3v1Tag());
    EXPECT_EQ(tag.Genre(), 255);
    EXPECT_EQ(tag.Track(), 0);
    EXPECT_EQ(tag.Title(), QString());
}

TEST_F(Id3v1, ReadsFieldsCleaningZerosAndSpaces)
{
    // The title bytes carry blanks and zero bytes on both sides, and only "Abc" is expected back.
    Fixture::Write(path(), Fixture::AudioFrames(2) + v1Tag(QByteArray("  Abc\0\0 ", 8), "Nice", 7, 12));
    cMP3ID3v1 tag;
    tag.SetMP3File(path());
    EXPECT_TRUE(tag.HasID3v1Tag());
    EXPECT_EQ(tag.Title(), QStringLiteral("Abc"));
    EXPECT_EQ(tag.Artist(), QStringLiteral("Artist"));
    EXPECT_EQ(tag.Album(), QString()); // all zero bytes
    EXPECT_EQ(tag.Year(), QStringLiteral("1999"));
    EXPECT_EQ(tag.Comment(), QStringLiteral("Nice"));
    EXPECT_EQ(tag.Track(), 7);
    EXPECT_EQ(tag.Genre(), 12);
}

TEST_F(Id3v1, Version10CommentOf30CharactersIsCutTo28AndTrackIsItsLastCharacter)
{
    QByteArray tagBytes = v1Tag("T", "", 0, 1);
    const QByteArray comment = "abcdefghijklmnopqrstuvwxyz0Z";
    // Byte 125 is made non-zero, so the block reads as the older layout with a 30-character
    // comment; the reader still returns only the first 28 and takes byte 126 as the track.
    tagBytes.replace(97, 28, comment);
    tagBytes[125] = 'Y';
    tagBytes[126] = 'Z';
    Fixture::Write(path(), Fixture::AudioFrames(1) + tagBytes);
    cMP3ID3v1 tag;
    tag.SetMP3File(path());
    EXPECT_EQ(tag.Comment(), QString::fromLatin1(comment));
    EXPECT_EQ(tag.Track(), quint8('Z'));
    tag.Update();
    const QByteArray after = Fixture::Read(path());
    // Update writes the newer layout: zero at offset 125 and the track 'Z' kept at 126.
    EXPECT_EQ(after.at(after.size() - 3), '\0');
    EXPECT_EQ(after.at(after.size() - 2), 'Z');
}

TEST_F(Id3v1, UpdateAppendsOnceThenRewritesInPlace)
{
    const QByteArray audio = Fixture::AudioFrames(3);
    Fixture::Write(path(), audio);
    cMP3ID3v1 tag;
    tag.SetMP3File(path());
    tag.SetTitle(QStringLiteral("A title that is much longer than thirty characters"));
    tag.SetArtist(QStringLiteral("Zoë"));
    tag.SetYear(QStringLiteral("20245"));
    tag.SetComment(QStringLiteral("c"));
    tag.SetTrack(3);
    tag.SetGenre(255);
    // Strings are cut to their field widths (title 30, year 4), written in ISO-8859-1 and padded
    // with spaces.
    tag.Update();
    QByteArray bytes = Fixture::Read(path());
    // The first Update appends exactly one 128-byte block after the unchanged audio.
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.left(audio.size()), audio);
    const QByteArray written = bytes.mid(audio.size());
    EXPECT_EQ(written.mid(0, 3), "TAG");
    EXPECT_EQ(written.mid(3, 30), "A title that is much longer th");
    EXPECT_EQ(written.mid(33, 30), QByteArray("Zo\xEB").leftJustified(30, ' ')); // padded with spaces
    EXPECT_EQ(written.mid(93, 4), "2024");
    EXPECT_EQ(written.mid(97, 28), QByteArray("c").leftJustified(28, ' '));
    EXPECT_EQ(written.at(125), '\0');
    EXPECT_EQ(quint8(written.at(126)), 3);
    EXPECT_EQ(quint8(written.at(127)), 255);

    cMP3ID3v1 again;
    again.SetMP3File(path());
    EXPECT_EQ(again.Artist(), QStringLiteral("Zoë"));
    EXPECT_EQ(again.Comment(), QStringLiteral("c"));
    again.SetTitle(QStringLiteral("Short"));
    // The block now exists, so this Update overwrites it and the size stays at audio + 128.
    again.Update();
    bytes = Fixture::Read(path());
    EXPECT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.left(audio.size()), audio);
    again.SetMP3File(path());
    EXPECT_EQ(again.Title(), QStringLiteral("Short"));
}

TEST_F(Id3v1, SmallFilesAreNeitherReadNorWritten)
{
    const QByteArray exactTag = v1Tag("Title", "", 1, 2);
    // Neither a file of exactly 128 bytes nor one of 3 bytes counts as holding a tag, and Update
    // leaves both unchanged.
    for (const QByteArray& content : {exactTag, QByteArray("abc")}) {
        Fixture::Write(path(), content);
        cMP3ID3v1 tag;
        tag.SetMP3File(path());
        EXPECT_FALSE(tag.HasID3v1Tag());
        EXPECT_EQ(tag.Genre(), 255);
        tag.SetTitle(QStringLiteral("x"));
        tag.Update();
        EXPECT_EQ(Fixture::Read(path()), content);
    }
}

TEST_F(Id3v1, UpdateErrors)
{
    cMP3ID3v1 tag;
    // An empty file is not an MP3 file.
    Fixture::Write(path(), QByteArray());
    // Loading an empty file does not fail; only Update rejects it.
    tag.SetMP3File(path());
    try {
        tag.Update();
        FAIL() << "no error";
    } catch (const TagError& e) {
        EXPECT_EQ(e.code, -2147217407);
        EXPECT_EQ(e.description, path() + QStringLiteral(" is not a valid MP3 file."));
        EXPECT_TRUE(e.source.endsWith(QStringLiteral(".cMP3ID3v1")));
    }

    // A missing file is reported as missing and not created.
    const QString missing = path("missing.mp3");
    try {
        tag.SetMP3File(missing);
        FAIL() << "no error";
    } catch (const TagError& e) {
        // SetMP3File itself fails for a missing file, with the errno value as the code.
        EXPECT_EQ(e.code, ENOENT);
    }
    // The fields keep the reset values from the previous load, such as genre 255.
    EXPECT_EQ(tag.Genre(), 255);
    try {
        tag.Update();
        FAIL() << "no error";
    } catch (const TagError& e) {
        EXPECT_EQ(e.code, ENOENT);
        EXPECT_FALSE(e.description.isEmpty());
    }
    // Update does not create the missing file.
    EXPECT_FALSE(QFile::exists(missing));

    // A file another writer holds is reported and left alone.
    const QByteArray audio = Fixture::AudioFrames(2);
    Fixture::Write(path(), audio);
    tag.SetMP3File(path());
    const int other = ::open(path().toLocal8Bit().constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // A second descriptor holds an exclusive flock, so Update fails at once with EWOULDBLOCK
    // instead of waiting, and the audio stays unchanged.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    try {
        tag.Update();
        FAIL() << "no error";
    } catch (const TagError& e) {
        EXPECT_EQ(e.code, EWOULDBLOCK);
    }
    ::close(other);
    EXPECT_EQ(Fixture::Read(path()), audio);
}

TEST(GenreTable, NamesByNumber)
{
    const struct {
        int number;
        const char* name;
    } cases[] = {{0, "Blues"},    {12, "Other"},        {17, "Rock"},      {32, "Classical"},
                 {122, "Drum Solo"}, {123, ""},         {124, "Euro - House"}, {147, "Synth Pop"},
                 {148, ""},       {255, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(cMP3ID3v1::GenreName(quint8(c.number)), QString::fromLatin1(c.name)) << c.number;
    int named = 0;
    for (int n = 0; n < 256; ++n)
        named += cMP3ID3v1::GenreName(quint8(n)).isEmpty() ? 0 : 1;
    // 0 to 147 is 148 numbers; with 123 unnamed that leaves 147 names, and 148 to 255 are all
    // empty.
    EXPECT_EQ(named, 147);
}
