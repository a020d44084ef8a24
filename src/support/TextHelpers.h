#pragma once

#include <QString>

// Display texts for durations, byte counts and dates. None of these throws; each returns
// what it has built when something goes wrong.

// Whole seconds as H:MM:SS, the hours without a limit: 3725 -> "1:02:05".
QString FormatDuration(qint32 seconds);

// A byte count with its unit: "999 bytes", "0.98 KB", "4.77 MB". A unit switches to the next
// one above 999 of it, and the number uses the locale's decimal separator.
QString FormatFileSize(double bytes);

// The number part of FormatFileSize: no decimals from 100 (ties to even), one below 100,
// two below 10.
QString FormatSizeNumber(double value);

// Milliseconds to whole seconds, a half going to the even second (90500 -> 90, 91500 -> 92),
// as the duration callers pass.
qint64 RoundToSeconds(qint64 milliseconds);

// A date and optional time text made fit for a file name: "/" and ":" become "-" (useDash)
// or are dropped; with a time, "_" joins the two when useDash is set.
QString DateTimeToFileText(const QString& dateText, const QString& timeText, bool useDash);

// Today's date in the user's short date format, the form used for journal file names.
QString ShortDateText();
// The current time in the user's time format (with seconds).
QString TimeText();
