#pragma once

#include <QString>

// Writes a PCM WAV file of a sine tone: `seconds` long at `rate` Hz, 16 or 8 bits, 1 or 2
// channels. False when the file cannot be written.
bool WriteToneWav(const QString& path, double seconds, int rate = 44100, int channels = 2, int bits = 16);

// Writes `bytes` bytes of non-audio text.
bool WriteJunk(const QString& path, int bytes = 4096);
