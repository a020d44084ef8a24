/*
 * Tests how cMP3ID3v2 writes its frame store back to a file: the size of the tag region, in-place
 * rewrites, the byte layouts of the named properties, frames it did not change, store editing, and
 * failed or unusual rewrites. Each test writes an MP3 into a temporary folder, loads it, changes
 * fields and calls Update. It then checks the raw bytes with Read and the decoded values through
 * reread, which loads the file into a fresh object. expectOnlyTheFile checks that no other file is
 * left beside it.
 */
#include "TagFixtures.h"

#include "tags/TagError.h"
#include "tags/cMP3ID3v2.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace Fixture;

namespace {

class Id3v2Write : public ::testing::Test
{
protected:
    QString file() const { return dir.filePath(QStringLiteral("song.mp3")); }
    // Each call reads the file again, so it shows what Update wrote, not the editing object's
    // memory.
    cMP3ID3v2 reread() const
    {
        cMP3ID3v2 again;
        again.SetMP3File(file());
        return again;
    }
    // The folder holds nothing but the MP3 file (no temporary files left behind).
    void expectOnlyTheFile() const
    {
        // QDir::Hidden is included so that dot-named temporary files would also be seen.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("song.mp3")});
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Id3v2Write, EmptyStoreOnAFileWithoutTagGivesA2048ByteRegion)
{
    const QByteArray audio = AudioFrames(4);
    Write(file(), audio);
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    EXPECT_FALSE(tag.HasID3v2Tag());
    // With no frames at all, Update still writes a full 2048-byte region.
    tag.Update();
    const QByteArray bytes = Read(file());
    ASSERT_EQ(bytes.size(), 2048 + audio.size());
    // The syncsafe size bytes 0x0F 0x76 give 15 × 128 + 118 = 2038, the zero bytes after the
    // 10-byte header.
    EXPECT_EQ(bytes.left(10), QByteArray("ID3\x03\x00\x00\x00\x00\x0F\x76", 10));
    EXPECT_EQ(bytes.mid(10, 2038), QByteArray(2038, '\0'));
    EXPECT_EQ(bytes.mid(2048), audio);
    expectOnlyTheFile();
}

TEST_F(Id3v2Write, RegionRoundingAndInPlaceRewrite)
{
    // The trailing 128-byte TAG block stands for a version 1 tag that must stay behind the audio
    // untouched.
    const QByteArray audio = AudioFrames(4) + QByteArray("TAG") + QByteArray(125, 'v');
    Write(file(), audio);
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    // Header 10 + frame (10 + 1 + text) + end marker 4 = 2048 bytes exactly.
    tag.SetTitle(QString(2048 - 10 - 11 - 4, QLatin1Char('t')));
    tag.Update();
    QByteArray bytes = Read(file());
    // A tag of exactly 2048 bytes still gets the next size up, 4096.
    ASSERT_EQ(bytes.size(), 4096 + audio.size());
    EXPECT_EQ(bytes.mid(4096), audio);

    tag.SetMP3File(file());
    tag.SetTitle(QStringLiteral("Short"));
    tag.Update(); // fits: written in place, the rest of the region zeroed
    bytes = Read(file());
    ASSERT_EQ(bytes.size(), 4096 + audio.size());
    EXPECT_EQ(bytes.mid(4096), audio);
    EXPECT_EQ(bytes.mid(6, 4), QByteArray("\x00\x00\x1F\x76", 4)); // 4086
    EXPECT_EQ(reread().Title(), QStringLiteral("Short"));
    // TIT2 with "Short" takes 10 + 1 + 5 = 16 bytes after the 10-byte header; the 100 bytes from
    // offset 30 on are zero, so nothing of the long title remains.
    EXPECT_EQ(bytes.mid(10 + 10 + 6 + 4, 100), QByteArray(100, '\0'));

    tag.SetMP3File(file());
    tag.SetTitle(QStringLiteral("A slightly longer title"));
    tag.Update();
    // A longer title that still fits leaves the file size unchanged.
    EXPECT_EQ(Read(file()).size(), bytes.size());
    EXPECT_EQ(reread().Title(), QStringLiteral("A slightly longer title"));
    expectOnlyTheFile();
}

TEST_F(Id3v2Write, NamedPropertiesRoundTripWithTheirFrameLayouts)
{
    Write(file(), AudioFrames(2));
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    tag.SetArtist(QStringLiteral("Björk"));
    tag.SetTitle(QStringLiteral("Ελληνικά")); // outside ISO-8859-1: UTF-16
    tag.SetAlbum(QStringLiteral("Album"));
    tag.SetYear(QStringLiteral("2001"));
    tag.SetComment(QStringLiteral("ntfs is a comment"));
    tag.SetGenre(17);
    tag.SetOtherGenreName(QStringLiteral("Rock"));
    tag.SetTrack(QStringLiteral("3/12"));
    tag.SetOriginalArtist(QStringLiteral("Orig"));
    tag.SetCopyright(QStringLiteral("(c)"));
    tag.SetEncodedBy(QStringLiteral("Enc"));
    tag.SetLinkTo(QStringLiteral("https://example.org/a"));
    tag.SetLyrics(QStringLiteral("Line one\r\nLine two"));
    tag.SetComposer(QStringLiteral("Comp"));
    tag.SetPlayCounter(QStringLiteral("4294967296"));
    tag.SetAudioURL(QStringLiteral("https://a"));
    tag.SetBuyURL(QStringLiteral("https://b"));
    tag.SetArtistURL(QStringLiteral("https://c"));
    tag.Update();

    const cMP3ID3v2 again = reread();
    EXPECT_EQ(again.Artist(), QStringLiteral("Björk"));
    EXPECT_EQ(again.Title(), QStringLiteral("Ελληνικά"));
    EXPECT_EQ(again.Album(), QStringLiteral("Album"));
    EXPECT_EQ(again.Year(), QStringLiteral("2001"));
    EXPECT_EQ(again.Comment(), QStringLiteral("ntfs is a comment"));
    EXPECT_EQ(again.Genre(), 17);
    EXPECT_EQ(again.OtherGenreName(), QStringLiteral("Rock"));
    EXPECT_EQ(again.Track(), QStringLiteral("3/12"));
    EXPECT_EQ(again.OriginalArtist(), QStringLiteral("Orig"));
    EXPECT_EQ(again.Copyright(), QStringLiteral("(c)"));
    EXPECT_EQ(again.EncodedBy(), QStringLiteral("Enc"));
    EXPECT_EQ(again.LinkTo(), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(again.Lyrics(), QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(again.Composer(), QStringLiteral("Comp"));
    EXPECT_EQ(again.PlayCounter(), QStringLiteral("4294967296"));
    EXPECT_EQ(again.AudioURL(), QStringLiteral("https://a"));
    EXPECT_EQ(again.BuyURL(), QStringLiteral("https://b"));
    EXPECT_EQ(again.ArtistURL(), QStringLiteral("https://c"));

    // Byte layouts of the frames as written.
    const QByteArray bytes = Read(file());
    // COMM size 22 = encoding byte + 3 language bytes + empty description terminator + 17 text
    // bytes, in ISO-8859-1 because the text fits it.
    EXPECT_TRUE(bytes.contains(QByteArray("COMM\x00\x00\x00\x16\x00\x00\x00\x00nt\x00ntfs is a comment", 32)));
    // TCON holds the bracketed number followed by the other-genre name: 1 + 8 = 9 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("TCON\x00\x00\x00\x09\x00\x00\x00(17)Rock", 19)));
    // ö is stored as the single ISO-8859-1 byte F6: 1 + 5 = 6 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("TPE1\x00\x00\x00\x06\x00\x00\x00" "Bj\xF6rk", 16)));
    // The Greek title uses encoding 1 with an FF FE mark and little-endian units, 1 + 2 + 8 × 2 =
    // 19 bytes, starting with Ε as 95 03.
    EXPECT_TRUE(bytes.contains(QByteArray("TIT2\x00\x00\x00\x13\x00\x00\x01\xFF\xFE\x95\x03", 15)));
    // WXXX has an encoding byte and an empty description before the 21-character link: 23 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("WXXX\x00\x00\x00\x17\x00\x00\x00\x00https://", 20)));
    // WOAF has no encoding byte, only the 9 bytes of the link.
    EXPECT_TRUE(bytes.contains(QByteArray("WOAF\x00\x00\x00\x09\x00\x00https://a", 19)));
    // 4294967296 is 2^32, so it needs five bytes, 01 and four zeros.
    EXPECT_TRUE(bytes.contains(QByteArray("PCNT\x00\x00\x00\x05\x00\x00\x01\x00\x00\x00\x00", 15)));
    // USLT follows the COMM layout: 1 + 3 + 1 + 18 = 23 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("USLT\x00\x00\x00\x17\x00\x00\x00\x00nt\x00Line", 19)));
}

TEST_F(Id3v2Write, FramesOfOtherSoftwareSurviveByteForByte)
{
    const QByteArray picture = QByteArray("\0image/png\0\x03\0", 13) + QByteArray("\x89PNG\r\n\x1A\n\0\0\xFF\xFB", 12);
    const QByteArray privateData("\0owner\0\x01\x02\x00\xFF", 11);
    const QByteArray body = Frame23("APIC", picture) + Frame23("PRIV", privateData)
                            + Frame23("COMM", QByteArray("\0engiTunSMPB\0 00000000", 22))
                            + Frame23("COMM", QByteArray("\0eng\0Old", 8))
                            + Frame23("TIT2", Latin1Text("One")) + Frame23("TIT2", Latin1Text("Two"))
                            + Frame23("TXXX", QByteArray("\1\xFF\xFE" "d\0\0\0\xFF\xFE" "v\0", 12));
    const QByteArray audio = AudioFrames(3);
    // The picture, private data, iTunSMPB comment, both titles and the UTF-16 TXXX are not edited
    // and must come back identical.
    Write(file(), Tag(3, body, 0, 200) + audio);
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    // Only the comment with an empty description, "Old", is replaced; the iTunSMPB one stays,
    // which leaves two COMM frames.
    tag.SetComment(QStringLiteral("New"));
    tag.SetArtist(QStringLiteral("Added"));
    tag.Update();

    const QByteArray bytes = Read(file());
    EXPECT_TRUE(bytes.endsWith(audio));
    EXPECT_TRUE(bytes.contains(Frame23("APIC", picture)));
    EXPECT_TRUE(bytes.contains(Frame23("PRIV", privateData)));
    EXPECT_TRUE(bytes.contains(Frame23("COMM", QByteArray("\0engiTunSMPB\0 00000000", 22))));
    const cMP3ID3v2 again = reread();
    EXPECT_EQ(again.Comment(), QStringLiteral("New"));
    ASSERT_EQ(again.TagsInFrame("COMM"), 2);
    EXPECT_EQ(again.FrameInstance("COMM", 1).description, QStringLiteral("iTunSMPB"));
    EXPECT_EQ(again.TagsInFrame("TIT2"), 2);
    EXPECT_EQ(again.FrameText("TIT2", 1), QStringLiteral("One"));
    EXPECT_EQ(again.Title(), QStringLiteral("Two"));
    EXPECT_EQ(again.FrameInstance("TXXX", 1).description, QStringLiteral("d"));
    EXPECT_EQ(again.FrameText("TXXX", 1), QStringLiteral("v"));
    // Unedited frames keep their order; set ones move to the end.
    QList<QByteArray> order;
    for (int i = 1; i <= again.FrameCount(); ++i)
        order << again.Frame(i);
    // TPE1 did not exist before, so it comes after the edited COMM.
    EXPECT_EQ(order, (QList<QByteArray>{"APIC", "PRIV", "TIT2", "TXXX", "COMM", "TPE1"}));
}

TEST_F(Id3v2Write, StoreOperations)
{
    Write(file(), AudioFrames(1));
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    tag.AddTag("TXXX", QStringLiteral("a"));
    tag.AddTag("TIT2", QStringLiteral("1"));
    tag.AddTag("TIT2", QStringLiteral("2"));
    tag.AddTag("TIT2", QStringLiteral("3"));
    // AddTag appends an instance, and RemoveTag takes a 1-based instance number, so removing 2
    // leaves "1" and "3".
    tag.RemoveTag("TIT2", 2);
    ASSERT_EQ(tag.TagsInFrame("TIT2"), 2);
    EXPECT_EQ(tag.FrameText("TIT2", 2), QStringLiteral("3"));
    tag.RemoveTag("TIT2", 1);
    tag.RemoveTag("TIT2", 1);
    // Removing the last instance removes the frame itself.
    EXPECT_EQ(tag.FrameCount(), 1);
    tag.RemoveFrame("TXXX");
    EXPECT_EQ(tag.FrameCount(), 0);
    // The unary + turns each captureless lambda into a plain function pointer, so both share one
    // type in the list.
    for (auto call : {+[](cMP3ID3v2& t) { t.RemoveFrame("TIT2"); },
                      +[](cMP3ID3v2& t) { t.RemoveTag("TIT2", 1); }}) {
        try {
            call(tag);
            FAIL();
        } catch (const TagError& e) {
            // Removing from a frame that is not present throws MissingEntryError.
            EXPECT_EQ(e.code, cMP3ID3v2::MissingEntryError);
        }
    }
    // Setters ignore a missing frame.
    tag.SetTitle(QStringLiteral("t"));
    // SetTitle adds TIT2 again after the frame was removed.
    EXPECT_EQ(tag.TagsInFrame("TIT2"), 1);

    // A frame identifier that cannot be written stops Update before the file is touched;
    // identifiers holding "ID3" are left out.
    tag.AddTag("ID3x", QStringLiteral("never written"));
    tag.AddTag("TT2", QStringLiteral("x"));
    const QByteArray before = Read(file());
    EXPECT_THROW(tag.Update(), TagError);
    EXPECT_EQ(Read(file()), before);
    // Once TT2 is gone, Update succeeds and the ID3x frame is silently left out.
    tag.RemoveFrame("TT2");
    tag.Update();
    EXPECT_FALSE(Read(file()).contains("never written"));
}

TEST_F(Id3v2Write, AFailedRewriteLeavesTheFileWhole)
{
    const QByteArray original = Tag(3, Frame23("TIT2", Latin1Text("Old"))) + AudioFrames(30);
    Write(file(), original);
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    tag.SetTitle(QStringLiteral("New"));

    // The rewrite runs out of room part way through the copy.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit equals the original size, so any write past it fails.
    small.rlim_cur = rlim_t(original.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = 0;
    try {
        tag.Update();
    } catch (const TagError& e) {
        code = e.code;
    }
    // Restored right after the attempt, so the second Update below and later tests run without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(code, EFBIG);
    // The original bytes are untouched and no partial temporary file remains.
    EXPECT_EQ(Read(file()), original);
    expectOnlyTheFile();

    // With the limit lifted, the same object can retry and succeed.
    tag.Update();
    EXPECT_EQ(reread().Title(), QStringLiteral("New"));
    EXPECT_TRUE(Read(file()).endsWith(AudioFrames(30)));
    expectOnlyTheFile();
}

TEST_F(Id3v2Write, RewriteKeepsPermissionsAndFollowsLinks)
{
    Write(file(), AudioFrames(2));
    // The rewritten file must keep exactly owner read-write and group read.
    ASSERT_TRUE(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.filePath(QStringLiteral("link.mp3"));
    ASSERT_TRUE(QFile::link(file(), link));
    cMP3ID3v2 tag;
    // Loaded through the link, so the rewrite has to reach the target and leave link.mp3 a
    // symbolic link.
    tag.SetMP3File(link);
    tag.SetTitle(QStringLiteral("Through a link"));
    tag.Update();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Only the nine mode bits are compared, because QFile::permissions also reports flags for the
    // current user.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(file()) & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(reread().Title(), QStringLiteral("Through a link"));
}

TEST_F(Id3v2Write, TagsBehindOtherBytesAndTagsWithFootersAreReplacedWhole)
{
    // A tag after leading bytes: those bytes stay in front, the tag is found there again.
    const QByteArray audio = AudioFrames(3);
    const QByteArray lead(100, 'j');
    Write(file(), lead + Tag(3, Frame23("TIT2", Latin1Text("Old"))) + audio);
    cMP3ID3v2 tag;
    tag.SetMP3File(file());
    // 100 leading bytes + 4.
    EXPECT_EQ(tag.TagPosition(), 104);
    tag.SetTitle(QString(3000, QLatin1Char('x')));
    // The 3000-character title outgrows the old region, so the tag is rebuilt at 4096 bytes behind
    // the same 100 bytes.
    tag.Update();
    QByteArray bytes = Read(file());
    EXPECT_TRUE(bytes.startsWith(lead + "ID3\x03"));
    EXPECT_EQ(bytes.size(), lead.size() + 4096 + audio.size());
    EXPECT_TRUE(bytes.endsWith(audio));
    EXPECT_EQ(reread().Title(), QString(3000, QLatin1Char('x')));

    // A version 2.4 tag with a footer: the footer is part of the region rewritten in place.
    const QByteArray body = Frame24("TIT2", Latin1Text("Footer")) + QByteArray(200, '\0');
    QByteArray tag24 = Tag(4, body, 0x10);
    // The footer is "3DI", version 4 0, flag 0x10, and the header's four size bytes copied.
    tag24 += QByteArray("3DI\x04\x00\x10", 6) + tag24.mid(6, 4);
    Write(file(), tag24 + audio);
    tag.SetMP3File(file());
    EXPECT_EQ(tag.Title(), QStringLiteral("Footer"));
    tag.SetTitle(QStringLiteral("In place"));
    tag.Update();
    bytes = Read(file());
    // The file keeps its size: the new tag fits in the region the old tag and footer took, and the
    // footer bytes are overwritten.
    ASSERT_EQ(bytes.size(), tag24.size() + audio.size());
    EXPECT_TRUE(bytes.endsWith(audio));
    EXPECT_FALSE(bytes.contains("3DI"));
    EXPECT_EQ(reread().Title(), QStringLiteral("In place"));
}
