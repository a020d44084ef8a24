/*
 * Generates test sources: a 440 Hz sine tone at 0.4 of full scale written through WritePcmWav, and
 * a file of repeated plain text cut to an exact byte count.
 */
#include "TestAudio.h"

#include "testmain/WavWriter.h"

#include <QFile>

#include <cmath>

bool WriteToneWav(const QString& path, double seconds, int rate, int channels, int bits)
{
    // One second at 44100 Hz gives 44100 frames; the signal ignores the channel, so every channel
    // carries the same tone.
    return WritePcmWav(path, std::llround(seconds * rate), rate, channels, bits,
                       [rate](qint64 i, int) { return 0.4 * std::sin(2.0 * M_PI * 440.0 * double(i) / rate); });
}

bool WriteJunk(const QString& path, int bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    // The text is repeated until it is at least bytes long, then cut to exactly that length.
    while (text.size() < bytes)
        text.append("this is not audio at all. ");
    text.truncate(bytes);
    return file.write(text) == text.size();
}
