#pragma once

#include <QString>
#include <QStringList>

struct Options;

// The format parameter string: a task's encoder settings as lines, each field followed by
// CR LF (the last one too). Fields by target format:
//  WAV: sample rate, channel index (0 mono, 1 stereo), bits per sample
//  MP3: copy tags, VBR on, VBR bit rate, quality index, bit rate
//  WMA: format index, copy tags, codec index
//  OGG: by nominal bit rate, by quality, copy tags, nominal bit rate, quality 0..100
//  APE: copy tags, compression level index

// The string for a target format name (any case) from the current options; "" for names of
// two characters or fewer and for names of no known format.
QString FormatParams(const QString& formatName);
QString FormatParams(const QString& formatName, const Options& options);

// The fields of a format parameter string, in order (the empty piece after the last CR LF is
// dropped).
QStringList FormatFields(const QString& params);

// Readers of one field; a missing field counts as absent (false / fallback).
// True for "True" in any case or a non-zero number.
bool FormatFieldIsTrue(const QStringList& fields, int index);
// True only for exactly "True".
bool FormatFieldIsExactlyTrue(const QStringList& fields, int index);
// The field as a whole number; fallback when it is missing or no number.
int FormatFieldNumber(const QStringList& fields, int index, int fallback);
