#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The WMA encoders this FFmpeg build has, and the formats each accepts.
struct WmaFormat
{
    int bitrate = 128; // kbit/s
    int sampleRate = 44100;
    int channels = 2;
    QString text() const; // "128 kbps, 44 kHz, stereo"
};

struct WmaCodec
{
    QString name;        // as shown in the lists
    const char* encoder; // FFmpeg's encoder name
    std::vector<WmaFormat> formats;
};

// Built once on first use by trying every candidate format on the real encoder.
const std::vector<WmaCodec>& WmaCodecList();

QStringList WmaCodecNames();
QStringList WmaFormatTexts(int codecIndex);
