#pragma once

#include "testmain/WavWriter.h"

#include <QString>

#include <cmath>

// Writes a 16-bit PCM WAV file holding a sine tone: a small real source for adding,
// converting and playing.
inline bool WriteToneWav(const QString& path, double seconds, int rate = 44100, int channels = 2,
                         double frequency = 440.0)
{
    return WritePcmWav(path, static_cast<qint64>(seconds * rate), rate, channels, 16,
                       [rate, frequency](qint64 i, int) {
                           return 8000.0 / 32767.0 * std::sin(2.0 * M_PI * frequency * double(i) / rate);
                       });
}
