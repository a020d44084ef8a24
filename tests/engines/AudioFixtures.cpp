/*
 * Builds test audio and inspects what the engines wrote. WriteToneWav gives WritePcmWav a
 * per-sample function: a tone per channel, a shared 1234.5 Hz tone, and noise from a fixed seed.
 * WavData walks the RIFF chunks and returns only the data chunk, so tests compare samples and
 * ignore header differences. ProbeFile opens a file with libavformat, picks the best audio stream
 * and decodes it to the end, reporting both the declared length and the length actually decoded.
 * FileBytes, WriteBytes and FolderEntries are thin QFile and QDir helpers that give empty results,
 * or do nothing, on failure.
 */
#include "AudioFixtures.h"

#include "testmain/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <random>

void WriteToneWav(const QString& path, double seconds, int rate, int channels, int bits)
{
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> n(-0.02, 0.02);
    WritePcmWav(path, qint64(seconds * rate), rate, channels, bits, [&](qint64 i, int c) {
        const double t = double(i) / rate;
        // Channel c gets 440 + 110·c Hz, so left is 440 Hz and right 550 Hz. Peaks stay within 0.3
        // + 0.2 + 0.02 = 0.52 of full scale.
        return 0.3 * std::sin(2 * M_PI * (440.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 1234.5 * t) + n(noise);
    });
}

QByteArray WavData(const QString& path)
{
    const QByteArray f = FileBytes(path);
    if (f.size() < 12 || !f.startsWith("RIFF"))
        return {};
    // Chunks start after the 12-byte RIFF header.
    qsizetype at = 12;
    while (at + 8 <= f.size()) {
        const quint32 size = qFromLittleEndian<quint32>(f.constData() + at + 4);
        // mid() stops at the end of the file, so a data size larger than the file yields only what
        // is there.
        if (f.mid(at, 4) == "data")
            return f.mid(at + 8, size);
        // Chunks are padded to even length: a 5-byte chunk advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return {};
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

Probe ProbeFile(const QString& path)
{
    Probe p;
    // Only errors from the libraries get printed.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return p;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const AVCodec* codec = nullptr;
        const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (s >= 0 && codec) {
            const AVStream* st = fmt->streams[s];
            p.codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
            p.sampleRate = st->codecpar->sample_rate;
            p.channels = st->codecpar->ch_layout.nb_channels;
            p.frameSize = st->codecpar->frame_size;
            // Prefers the raw sample depth and falls back to the coded size when the raw one is
            // not set.
            p.bits = st->codecpar->bits_per_raw_sample > 0 ? st->codecpar->bits_per_raw_sample : st->codecpar->bits_per_coded_sample;
            // The container duration is in microseconds (AV_TIME_BASE), hence the division by 1000
            // for milliseconds.
            p.durationMs = fmt->duration > 0 ? double(fmt->duration) / 1000.0 : 0;
            AVCodecContext* ctx = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(ctx, st->codecpar);
            if (avcodec_open2(ctx, codec, nullptr) >= 0) {
                AVPacket* pkt = av_packet_alloc();
                AVFrame* frame = av_frame_alloc();
                qint64 samples = 0;
                bool fine = true;
                // Packets of other streams are skipped. After each packet, every ready frame is
                // drained before the next read.
                while (fine && av_read_frame(fmt, pkt) >= 0) {
                    if (pkt->stream_index == s && avcodec_send_packet(ctx, pkt) < 0)
                        fine = false;
                    av_packet_unref(pkt);
                    while (avcodec_receive_frame(ctx, frame) == 0)
                        samples += frame->nb_samples;
                }
                // A null packet flushes the decoder, so frames it held back are counted too.
                avcodec_send_packet(ctx, nullptr);
                while (avcodec_receive_frame(ctx, frame) == 0)
                    samples += frame->nb_samples;
                // For example, 88200 decoded samples at 44100 Hz give 2000 ms.
                p.decodedMs = p.sampleRate > 0 ? double(samples) * 1000.0 / p.sampleRate : 0;
                // ok needs both a decode with no refused packet and at least one sample.
                p.ok = fine && samples > 0;
                av_frame_free(&frame);
                av_packet_free(&pkt);
            }
            avcodec_free_context(&ctx);
        }
    }
    avformat_close_input(&fmt);
    return p;
}

QStringList FolderEntries(const QString& folder)
{
    // Hidden and system files are listed, and names are sorted so lists taken before and after a
    // job compare directly.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
