#include "TestAudio.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace {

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

bool WriteToneWav(const QString& path, double seconds, int rate, int channels, int bits)
{
    const quint32 frames = static_cast<quint32>(std::llround(seconds * rate));
    const quint32 blockAlign = static_cast<quint32>(channels * bits / 8);
    const quint32 dataBytes = frames * blockAlign;
    QByteArray b;
    b.reserve(static_cast<qsizetype>(44 + dataBytes));
    b.append("RIFF", 4);
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ", 8);
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<quint16>(channels));
    put32(b, static_cast<quint32>(rate));
    put32(b, static_cast<quint32>(rate) * blockAlign);
    put16(b, static_cast<quint16>(blockAlign));
    put16(b, static_cast<quint16>(bits));
    b.append("data", 4);
    put32(b, dataBytes);
    for (quint32 i = 0; i < frames; ++i) {
        const double s = 0.4 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                b.append(static_cast<char>(static_cast<quint8>(128 + std::lround(s * 127))));
            else
                put16(b, static_cast<quint16>(static_cast<qint16>(std::lround(s * 32767))));
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(b) == b.size();
}

bool WriteJunk(const QString& path, int bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    while (text.size() < bytes)
        text.append("this is not audio at all. ");
    text.truncate(bytes);
    return file.write(text) == text.size();
}
