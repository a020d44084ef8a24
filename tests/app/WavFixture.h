#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>

// Writes a 16-bit PCM WAV file holding a sine tone: a small real source for adding,
// converting and playing.
inline bool WriteToneWav(const QString& path, double seconds, int rate = 44100, int channels = 2,
                         double frequency = 440.0)
{
    const int frames = static_cast<int>(seconds * rate);
    QByteArray pcm;
    pcm.reserve(frames * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<qint16>(std::lround(8000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c) {
            char bytes[2];
            qToLittleEndian(sample, bytes);
            pcm.append(bytes, 2);
        }
    }
    auto u32 = [](quint32 v) { char b[4]; qToLittleEndian(v, b); return QByteArray(b, 4); };
    auto u16 = [](quint16 v) { char b[2]; qToLittleEndian(v, b); return QByteArray(b, 2); };
    QByteArray file;
    file += "RIFF" + u32(static_cast<quint32>(36 + pcm.size())) + "WAVE";
    file += "fmt " + u32(16) + u16(1) + u16(static_cast<quint16>(channels)) + u32(static_cast<quint32>(rate))
        + u32(static_cast<quint32>(rate * channels * 2)) + u16(static_cast<quint16>(channels * 2)) + u16(16);
    file += "data" + u32(static_cast<quint32>(pcm.size())) + pcm;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}
