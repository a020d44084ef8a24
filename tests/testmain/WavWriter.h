#pragma once

#include <QString>

#include <functional>

// Writes a PCM WAV file (8-bit unsigned, 16- or 24-bit signed little-endian) of `frames`
// sample frames whose values come from signal(frame, channel), in -1..1. False when the file
// cannot be written. The tests' generated sources all go through here.
bool WritePcmWav(const QString& path, qint64 frames, int rate, int channels, int bits,
                 const std::function<double(qint64 frame, int channel)>& signal);
