/*
 * Checks the text FormatParams builds for each target format from the options, and the FormatField
 * readers that parse it back. The text holds one field per line in a fixed order for each format,
 * every field ended by CRLF. FormatFields splits that text and drops the empty piece after the
 * last CRLF.
 */
#include "tasks/FormatParams.h"

#include "settings/Options.h"

#include <gtest/gtest.h>

namespace {

// Gives every option that FormatParams reads a known value. The expected strings below follow the
// field order, for example MP3 as copy-tags, VBR, VBR bitrate, quality, bitrate.
Options sampleOptions()
{
    Options o;
    o.cboBitrateWAV = 22050;
    o.cboChannelsWAV = 1;
    o.cboSamplesWAV = 8;
    o.chkCopyTagsSourceMP3 = true;
    o.chkMP3VBR = false;
    o.cboMP3VBRBit = 256;
    o.cboQualityMP3 = 2;
    o.cboMP3Bit = 128;
    o.cboWMAFormat = 3;
    o.chkCopyTagsSourceWMA = false;
    o.cboWMACodecs = 1;
    o.optOggBit = true;
    o.ptnQualityOGG = false;
    o.chkCopyTagsSourceOGG = true;
    o.cboOggBitNom = 196;
    o.sldOggQual = 70;
    o.chkCopyTagsSourceAPE = false;
    o.cboAPELevel = 4;
    return o;
}

} // namespace

TEST(FormatParams, EachFormatWritesItsFieldsInOrderEachEndedByCrLf)
{
    const Options o = sampleOptions();
    struct Case { const char* name; const char* expected; int fields; };
    const Case cases[] = {
        {"WAV", "22050\r\n1\r\n8\r\n", 3},
        {"MP3", "True\r\nFalse\r\n256\r\n2\r\n128\r\n", 5},
        {"WMA", "3\r\nFalse\r\n1\r\n", 3},
        {"OGG", "True\r\nFalse\r\nTrue\r\n196\r\n70\r\n", 5},
        {"APE", "False\r\n4\r\n", 2},
    };
    for (const Case& c : cases) {
        const QString text = FormatParams(QLatin1String(c.name), o);
        EXPECT_EQ(text, QLatin1String(c.expected)) << c.name;
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << c.name;
        // Splitting on CRLF yields one more piece than there are fields because of the trailing
        // terminator: "False\r\n4\r\n" splits into "False", "4" and an empty string.
        EXPECT_EQ(text.split(QStringLiteral("\r\n")).size(), c.fields + 1) << c.name;
        EXPECT_EQ(FormatFields(text).size(), c.fields) << c.name;
    }
}

TEST(FormatParams, NamesCompareWithoutCaseAndUnknownOrShortNamesGiveNothing)
{
    const Options o = sampleOptions();
    const QString mp3 = FormatParams(QStringLiteral("mp3"), o);
    EXPECT_FALSE(mp3.isEmpty());
    EXPECT_EQ(FormatParams(QStringLiteral("MP3"), o), mp3);
    EXPECT_EQ(FormatParams(QStringLiteral("Mp3"), o), mp3);
    // Trailing spaces, partial names and near names such as WAVE are not matched.
    for (const char* name : {"", "mp", "ap", "flac", "xyz", "mp3 ", "WAVE"})
        EXPECT_EQ(FormatParams(QLatin1String(name), o), QString()) << name;
}

TEST(FormatParams, TheGlobalOptionsFeedTheOneArgumentForm)
{
    // tOptions is global, so it is restored afterwards to keep other tests unaffected.
    const Options saved = tOptions;
    tOptions = sampleOptions();
    EXPECT_EQ(FormatParams(QStringLiteral("ape")), QStringLiteral("False\r\n4\r\n"));
    tOptions = saved;
}

TEST(FormatParams, FieldReadersFollowTheTwoTruthRules)
{
    const QStringList f = {QStringLiteral("True"), QStringLiteral("true"), QStringLiteral("1"),
                           QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("False"),
                           QStringLiteral("abc"), QStringLiteral("320")};
    // Lenient truth accepts any nonzero number and "true" in any case, while exact truth accepts
    // only "True".
    const bool lenient[] = {true, true, true, true, false, false, false, true};
    const bool exact[] = {true, false, false, false, false, false, false, false};
    for (int i = 0; i < f.size(); ++i) {
        EXPECT_EQ(FormatFieldIsTrue(f, i), lenient[i]) << f.at(i).toStdString();
        EXPECT_EQ(FormatFieldIsExactlyTrue(f, i), exact[i]) << f.at(i).toStdString();
    }
    // Out-of-range indexes read as false, and FormatFieldNumber returns its default for a
    // non-number or a missing index.
    EXPECT_FALSE(FormatFieldIsTrue(f, 99));
    EXPECT_FALSE(FormatFieldIsExactlyTrue(f, -1));
    EXPECT_EQ(FormatFieldNumber(f, 7, 5), 320);
    EXPECT_EQ(FormatFieldNumber(f, 6, 5), 5);
    EXPECT_EQ(FormatFieldNumber(f, 42, 5), 5);
}
