/*
 * Builds display texts and file-name texts from durations, byte counts, milliseconds and the
 * current date and time, following the user's locale. FormatFileSize picks the unit and hands the
 * scaled number to FormatSizeNumber, which sets its precision and decimal separator; the other
 * functions stand alone.
 */
#include "TextHelpers.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

QString FormatDuration(qint32 seconds)
{
    // Widened to 64 bits before dividing. For example, 90061 gives 25 hours, 1501 - 1500 = 1
    // minute and 1 second, so the result is "25:01:01".
    const qint64 s = seconds;
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60 - hours * 60;
    const qint64 rest = s % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

QString FormatSizeNumber(double value)
{
    QString text;
    if (value >= 100.0)
        text = QString::number(std::nearbyint(value), 'f', 0); // default rounding mode: ties to even
    else if (value >= 10.0)
        text = QString::number(value, 'f', 1);
    else
        text = QString::number(value, 'f', 2);
    // The number is first built with "." and only then given the locale's separator. So 4.7683
    // becomes "4.77", or "4,77" where the separator is a comma.
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString FormatFileSize(double bytes)
{
    if (bytes <= 999.0)
        return QString::number(std::nearbyint(bytes), 'f', 0) + QStringLiteral(" bytes");
    static constexpr const char* units[] = {" KB", " MB", " GB", " TB", " PB", " EB", " ZB", " YB"};
    int k = 1;
    double scale = 1024.0;
    // Climbs while the value exceeds 999 of the next unit, and stops at YB. For example, 5000000
    // exceeds 999 × 1024 but not 999 × 1048576, so it shows 5000000 / 1048576 as "4.77 MB". A
    // value of 1000 stays in KB as "0.98 KB".
    while (k < 8 && bytes > 999.0 * scale) {
        ++k;
        scale *= 1024.0;
    }
    return FormatSizeNumber(bytes / scale) + QLatin1String(units[k - 1]);
}

qint64 RoundToSeconds(qint64 milliseconds)
{
    // Negative values are rounded by their magnitude, so -1500 becomes -2 just as 1500 becomes 2.
    if (milliseconds < 0)
        return -RoundToSeconds(-milliseconds);
    qint64 seconds = milliseconds / 1000;
    const qint64 rest = milliseconds % 1000;
    if (rest > 500 || (rest == 500 && seconds % 2 != 0))
        ++seconds;
    return seconds;
}

QString DateTimeToFileText(const QString& dateText, const QString& timeText, bool useDash)
{
    QString result;
    for (const QChar c : dateText) {
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            if (useDash)
                result += QLatin1Char('-');
        } else {
            result += c;
        }
    }
    // Without a time, nothing is appended. In the time, only ":" is handled, so "10:05:07" gives
    // "10-05-07" with useDash and "100507" without it.
    if (timeText.isEmpty())
        return result;
    if (useDash)
        result += QLatin1Char('_');
    for (const QChar c : timeText) {
        if (c == QLatin1Char(':')) {
            if (useDash)
                result += QLatin1Char('-');
        } else {
            result += c;
        }
    }
    return result;
}

QString ShortDateText()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString TimeText()
{
    // The locale's long time format carries the seconds; the time zone has no place in a log line.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(QTime::currentTime(), format.trimmed());
}
