/*
 * Builds a 44-byte RIFF/WAVE header followed by interleaved PCM samples in memory, then writes the
 * whole buffer to the file in one call.
 */
#include "WavWriter.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>

namespace {

// WAV fields are little-endian whatever the host's byte order.
void put16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

bool WritePcmWav(const QString& path, qint64 frames, int rate, int channels, int bits,
                 const std::function<double(qint64, int)>& signal)
{
    // Bytes per frame: 2 channels of 16 bits give 4, so 44100 frames need 176400 data bytes.
    const quint32 blockAlign = static_cast<quint32>(channels * bits / 8);
    const quint32 dataBytes = static_cast<quint32>(frames) * blockAlign;
    QByteArray b;
    b.reserve(static_cast<qsizetype>(44 + dataBytes));
    b.append("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ", 8);
    put32(b, 16);
    // Format 1 is uncompressed PCM.
    put16(b, 1);
    put16(b, static_cast<quint16>(channels));
    put32(b, static_cast<quint32>(rate));
    // Bytes per second: 44100 × 4 = 176400 for 16-bit stereo.
    put32(b, static_cast<quint32>(rate) * blockAlign);
    put16(b, static_cast<quint16>(blockAlign));
    put16(b, static_cast<quint16>(bits));
    b.append("data", 4);
    put32(b, dataBytes);
    for (qint64 i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double v = signal(i, c);
            if (bits == 8) {
                // 8-bit samples are unsigned around 128: 0 gives 128, 1 gives 255 and -1 gives 1.
                b.append(static_cast<char>(static_cast<quint8>(std::lround(128 + v * 127))));
            } else if (bits == 24) {
                // 24-bit samples are stored as the low three bytes of the two's-complement value,
                // lowest byte first.
                const qint32 x = static_cast<qint32>(std::lround(v * 8388607));
                b.append(char(x & 0xFF)).append(char((x >> 8) & 0xFF)).append(char((x >> 16) & 0xFF));
            } else {
                // Any bit depth other than 8 or 24 is written as 16-bit: 0.4 × 32767 = 13106.8
                // rounds to 13107.
                put16(b, static_cast<quint16>(static_cast<qint16>(std::lround(v * 32767))));
            }
        }
    }
    QFile file(path);
    // False if the file cannot be opened or not every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(b) == b.size();
}
