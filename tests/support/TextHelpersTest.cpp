/*
 * Checks the text formatting helpers for durations, file sizes, rounding of milliseconds and
 * date-time parts of file names, with worked cases at the boundaries.
 */
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(FormatDuration, HoursNeverWrap)
{
    // Hours are not held to two digits: 3725 seconds is 1 hour, 2 minutes and 5 seconds,
    // "1:02:05", and 3600061 gives "1000:01:01".
    const std::pair<qint32, const char*> cases[] = {
        {0, "0:00:00"}, {59, "0:00:59"}, {3725, "1:02:05"}, {360000, "100:00:00"}, {3600 * 1000 + 61, "1000:01:01"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(FormatFileSize, UnitBoundariesAndRounding)
{
    // The C locale pins "." as the decimal separator for the expected strings.
    QLocale::setDefault(QLocale::c());
    // Sizes below 1000 stay in bytes; otherwise the value is divided by 1024 per unit and shown
    // with two decimals below 10, one below 100 and none above. 1536 is 1.5 KB, "1.50 KB";
    // 999*1024 is still "999 KB", but one byte more moves to "0.98 MB".
    const std::pair<double, const char*> cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "0.98 KB"},
        {1536, "1.50 KB"},
        {10240, "10.0 KB"},
        {102400, "100 KB"},
        {99.95 * 1024, "100.0 KB"}, // just under 100 rounds up in the one-decimal form
        {100.5 * 1024, "100 KB"},   // ties go to the even neighbour
        {101.5 * 1024, "102 KB"},
        {1022976, "999 KB"},
        {1022977, "0.98 MB"},
        {5000000, "4.77 MB"},
        {1047527424, "999 MB"},
        {1047527425, "0.98 GB"},
        {1072668082176.0, "999 GB"},
        {1098412116148224.0, "999 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(FormatFileSize, UsesTheLocaleDecimalSeparator)
{
    // The decimal separator follows the default locale, so German gives a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFileSize(1000), QStringLiteral("0,98 KB"));
    EXPECT_EQ(FormatFileSize(10240), QStringLiteral("10,0 KB"));
    QLocale::setDefault(QLocale::c());
}

TEST(RoundToSeconds, HalvesGoToTheEvenSecond)
{
    // Milliseconds are divided by 1000 and halves go to the even second: 1500 gives 2, 2500 gives
    // 2 and 91500 gives 92; negatives follow the same rule.
    const std::pair<qint64, qint64> cases[] = {{0, 0},         {499, 0},      {1499, 1},     {1500, 2},
                                               {2500, 2},      {2501, 3},     {90500, 90},   {91500, 92},
                                               {-1500, -2},    {-2500, -2}};
    for (const auto& [ms, s] : cases)
        EXPECT_EQ(RoundToSeconds(ms), s) << ms;
}

TEST(DateTimeToFileText, SeparatorsBecomeDashesOrVanish)
{
    struct Case { const char* date; const char* time; bool dash; const char* expected; };
    // With dash set, "/" in the date and ":" in the time become "-" and the parts are joined by
    // "_"; without it they are dropped and nothing joins the parts. A dotted date is left as it
    // is.
    const Case cases[] = {
        {"12/11/2025", "", true, "12-11-2025"},
        {"12/11/2025", "", false, "12112025"},
        {"11.12.2025", "", true, "11.12.2025"},
        {"12/11/2025", "14:03:22", true, "12-11-2025_14-03-22"},
        {"12/11/2025", "14:03:22", false, "12112025140322"},
        {"12/11/2025", "1/2", true, "12-11-2025_1/2"}, // "/" in the time is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeToFileText(QLatin1String(c.date), QLatin1String(c.time), c.dash), QLatin1String(c.expected))
            << c.date << " " << c.time;
}
