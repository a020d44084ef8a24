/*
 * Opens a file with FFmpeg and decodes its best audio stream into PCM blocks one frame at a time.
 * At end of input it decides whether the audio really ended or the file is truncated or damaged.
 * open() gathers what that check needs: the container duration and whether it was estimated from
 * bitrate, the end of a WAV data chunk, and whether an Ogg file's last page is complete. read()
 * drives FFmpeg's send/receive loop while counting decoded samples and accepted versus rejected
 * packets, and seek() resets that loop and turns the truncation check off.
 */
#include "AudioDecoder.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <span>

namespace {

// Where the samples of a RIFF WAVE file end according to its data chunk; -1 when the file
// is not such a file or leaves the size open (streamed WAV files write 0 or 0xFFFFFFFF).
qint64 declaredWavDataEnd(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    qint64 offset = 12;
    // At most 64 chunks are walked; each header is a four-byte id followed by a little-endian
    // 32-bit size.
    for (int chunks = 0; chunks < 64; ++chunks) {
        if (!file.seek(offset))
            return -1;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return -1;
        const quint32 size = quint32(uchar(chunk[4])) | quint32(uchar(chunk[5])) << 8
                           | quint32(uchar(chunk[6])) << 16 | quint32(uchar(chunk[7])) << 24;
        if (chunk.startsWith("data")) {
            if (size == 0 || size == 0xFFFFFFFFu)
                return -1;
            // e.g. a 16-byte fmt chunk moves offset from 12 to 36; a data chunk there of size 1000
            // ends at 36 + 8 + 1000 = 1044.
            return offset + 8 + size;
        }
        // Odd-sized chunks are followed by a pad byte, so the next header starts at an even
        // offset.
        offset += 8 + size + (size & 1);
    }
    return -1;
}

// Whether an Ogg file stops short: its last page is cut off, or is not marked as the end of
// the stream, as the last page of a complete file is.
bool oggEndsEarly(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Largest possible Ogg page: 27-byte header, up to 255 lacing values and up to 255 body bytes
    // each; reading this much from the end holds the whole last page.
    constexpr qint64 MaxPage = 27 + 255 + 255 * 255;
    const qint64 size = file.size();
    const qint64 from = std::max<qint64>(0, size - MaxPage);
    file.seek(from);
    const QByteArray tail = file.readAll();
    // No page start in the tail, or a header cut off, counts as ending early.
    const qsizetype at = tail.lastIndexOf("OggS");
    if (at < 0 || at + 27 > tail.size())
        return true;
    const uchar flags = uchar(tail[at + 5]);
    const int segments = uchar(tail[at + 26]);
    if (at + 27 + segments > tail.size())
        return true;
    qint64 body = 0;
    for (int i = 0; i < segments; ++i)
        body += uchar(tail[at + 27 + i]);
    // The body length is the sum of the lacing values; the page is whole when all of it lies
    // inside the file, and bit 0x04 of the header flags marks end of stream.
    const bool complete = at + 27 + segments + body <= tail.size();
    return !complete || !(flags & 0x04);
}

} // namespace

void AudioDecoder::FormatCloser::operator()(AVFormatContext* p) const { avformat_close_input(&p); }
void AudioDecoder::CodecCloser::operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
void AudioDecoder::FrameCloser::operator()(AVFrame* p) const { av_frame_free(&p); }
void AudioDecoder::PacketCloser::operator()(AVPacket* p) const { av_packet_free(&p); }

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const QString& path, EngineFailure& failure)
{
    // Silences FFmpeg's own logging for the whole process; problems are reported through failure
    // instead.
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<AudioDecoder> d(new AudioDecoder);
    d->m_path = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        failure.set(EngineError::SourceUnreadable, QStringLiteral("The source file %1 does not exist").arg(path));
        return nullptr;
    }
    if (info.isDir() || !info.isReadable()) {
        failure.set(EngineError::SourceUnreadable, QStringLiteral("Cannot read the source file %1").arg(path));
        return nullptr;
    }
    d->m_fileSize = info.size();

    AVFormatContext* raw = nullptr;
    const QByteArray local = QFile::encodeName(path);
    int r = avformat_open_input(&raw, local.constData(), nullptr, nullptr);
    if (r < 0) {
        failure.set(EngineError::SourceUnreadable,
                    QStringLiteral("%1 is not an audio file that can be read (%2)").arg(path, AvErrorText(r)));
        return nullptr;
    }
    d->m_format.reset(raw);
    r = avformat_find_stream_info(raw, nullptr);
    if (r < 0) {
        failure.set(EngineError::SourceCorrupt, QStringLiteral("Cannot read the streams of %1 (%2)").arg(path, AvErrorText(r)));
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    // AVERROR_DECODER_NOT_FOUND separates a file whose audio has no decoder from a file with no
    // audio stream.
    d->m_stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->m_stream < 0 || !codec) {
        failure.set(EngineError::SourceUnreadable,
                    d->m_stream == AVERROR_DECODER_NOT_FOUND
                        ? QStringLiteral("No decoder for the audio of %1").arg(path)
                        : QStringLiteral("%1 holds no audio").arg(path));
        return nullptr;
    }
    AVStream* stream = raw->streams[d->m_stream];
    d->m_codec.reset(avcodec_alloc_context3(codec));
    d->m_frame.reset(av_frame_alloc());
    d->m_packet.reset(av_packet_alloc());
    if (!d->m_codec || !d->m_frame || !d->m_packet) {
        failure.set(EngineError::SourceUnreadable, QStringLiteral("Out of memory opening %1").arg(path));
        return nullptr;
    }
    avcodec_parameters_to_context(d->m_codec.get(), stream->codecpar);
    // Gives the decoder the stream's time base so frame timestamps come out in stream units, which
    // read() turns into milliseconds.
    d->m_codec->pkt_timebase = stream->time_base;
    r = avcodec_open2(d->m_codec.get(), codec, nullptr);
    if (r < 0 || d->m_codec->sample_rate <= 0 || d->m_codec->ch_layout.nb_channels <= 0) {
        failure.set(EngineError::SourceCorrupt, QStringLiteral("Cannot decode the audio of %1 (%2)")
                                                    .arg(path, r < 0 ? AvErrorText(r) : QStringLiteral("no sample rate or channels")));
        return nullptr;
    }
    for (AVStream* other : std::span(raw->streams, raw->nb_streams))
        if (other != stream)
            other->discard = AVDISCARD_ALL;

    // The stream's duration is preferred; the container's, in AV_TIME_BASE units, is the fallback,
    // divided down to milliseconds.
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        d->m_durationMs = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    else if (raw->duration > 0)
        d->m_durationMs = raw->duration / (AV_TIME_BASE / 1000);
    // Durations FFmpeg estimated from bitrate are too rough for the truncation check, which then
    // relies only on the WAV and Ogg evidence.
    d->m_durationReliable = d->m_durationMs > 0 && raw->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    if (QByteArray(raw->iformat->name) == "wav")
        d->m_declaredPcmEnd = declaredWavDataEnd(path);
    d->m_oggEndsEarly = QByteArray(raw->iformat->name) == "ogg" && oggEndsEarly(path);
    return d;
}

AudioFormat AudioDecoder::format() const
{
    return {m_codec->sample_rate, m_codec->ch_layout.nb_channels, m_codec->sample_fmt};
}

int AudioDecoder::sourceBits() const
{
    // Preference: the decoder's raw depth, then the stream's raw depth, then the coded depth for
    // codecs with a fixed bits-per-sample.
    if (m_codec->bits_per_raw_sample > 0)
        return m_codec->bits_per_raw_sample;
    const AVCodecParameters* par = m_format->streams[m_stream]->codecpar;
    if (par->bits_per_raw_sample > 0)
        return par->bits_per_raw_sample;
    if (par->bits_per_coded_sample > 0 && par->bits_per_coded_sample <= 32 && av_get_exact_bits_per_sample(par->codec_id) > 0)
        return par->bits_per_coded_sample;
    // Lossy sources carry no bit depth; 16 bits hold all they have.
    return 16;
}

bool AudioDecoder::fail(int code, const QString& text)
{
    m_failure.set(code, text);
    // Marking the decoder ended makes every later read() return false at once, until a seek.
    m_ended = true;
    return false;
}

bool AudioDecoder::finishedEarly() const
{
    // After a seek the decoded sample count no longer covers the file from its start, so no
    // truncation is judged.
    if (m_seeked)
        return false;
    // A WAV data chunk claiming more bytes than the file holds, or an Ogg file without a complete
    // final page, is truncated whatever the duration says.
    if (m_oggEndsEarly || (m_declaredPcmEnd > 0 && m_declaredPcmEnd > m_fileSize))
        return true;
    // A WAV file whose declared data fits in the file is taken as complete.
    if (!m_durationReliable || m_declaredPcmEnd > 0)
        return false;
    const qint64 decodedMs = m_samplesDecoded * 1000 / m_codec->sample_rate;
    // Tolerance is 2% of the duration, at least 250 ms; e.g. 200000 ms allows 4000 ms, so decoding
    // only 195000 ms is judged truncated.
    return m_durationMs - decodedMs > std::max<qint64>(250, m_durationMs / 50);
}

bool AudioDecoder::read(PcmBlock& block)
{
    if (m_ended)
        return false;
    AVCodecContext* ctx = m_codec.get();
    AVFrame* frame = m_frame.get();
    for (;;) {
        // Frames the decoder already holds are taken first; EAGAIN means it needs another packet.
        int r = avcodec_receive_frame(ctx, frame);
        if (r == 0) {
            if (frame->nb_samples <= 0)
                continue;
            // Blocks are converted with one fixed format, so a rate or channel change mid-stream
            // is treated as corrupt.
            if (frame->sample_rate != ctx->sample_rate || frame->ch_layout.nb_channels != ctx->ch_layout.nb_channels)
                return fail(EngineError::SourceCorrupt,
                            QStringLiteral("The audio format changes in the middle of %1").arg(m_path));
            m_samplesDecoded += frame->nb_samples;
            const AVStream* stream = m_format->streams[m_stream];
            // Position is the frame timestamp relative to the stream start; without a timestamp it
            // advances by the frame's length, e.g. 1152 samples at 44100 Hz add 26 ms.
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                m_positionMs = av_rescale_q(frame->best_effort_timestamp, stream->time_base, AVRational{1, 1000})
                             - (stream->start_time != AV_NOPTS_VALUE ? av_rescale_q(stream->start_time, stream->time_base, AVRational{1, 1000}) : 0);
            else
                m_positionMs += frame->nb_samples * 1000LL / ctx->sample_rate;
            // The block borrows the frame's buffers, so it is valid only until the next read().
            block.planes = frame->extended_data;
            block.frames = frame->nb_samples;
            block.format = {frame->sample_rate, frame->ch_layout.nb_channels, AVSampleFormat(frame->format)};
            return true;
        }
        if (r == AVERROR_EOF) {
            m_ended = true;
            if (m_samplesDecoded == 0)
                return fail(EngineError::SourceCorrupt, QStringLiteral("No audio could be decoded from %1").arg(m_path));
            // Damage needs more than 3 rejected packets and over a tenth of the accepted count;
            // e.g. 5 rejected against 40 accepted gives 50 > 40, damaged.
            if (m_badPackets > 3 && m_badPackets * 10 > m_goodPackets)
                return fail(EngineError::SourceCorrupt, QStringLiteral("The audio data of %1 is damaged").arg(m_path));
            if (finishedEarly())
                return fail(EngineError::SourceCorrupt,
                            QStringLiteral("%1 ends before its audio does (the file is truncated)").arg(m_path));
            return false;
        }
        if (r != AVERROR(EAGAIN))
            return fail(EngineError::SourceCorrupt, QStringLiteral("Cannot decode %1 (%2)").arg(m_path, AvErrorText(r)));

        // Once the flush packet is sent the decoder must return frames or EOF; asking for input
        // again would otherwise loop forever.
        if (m_draining)
            return fail(EngineError::SourceCorrupt, QStringLiteral("The decoder of %1 stalled").arg(m_path));
        AVPacket* packet = m_packet.get();
        r = av_read_frame(m_format.get(), packet);
        // A read error once the input is at end of file is handled like a clean end, so the
        // decoder still drains.
        if (r == AVERROR_EOF || (r < 0 && avio_feof(m_format->pb))) {
            m_draining = true;
            // A null packet tells the decoder to flush; the next receive calls return its
            // remaining frames and then AVERROR_EOF.
            avcodec_send_packet(ctx, nullptr);
            continue;
        }
        if (r < 0)
            return fail(EngineError::SourceUnreadable, QStringLiteral("Cannot read %1 (%2)").arg(m_path, AvErrorText(r)));
        // Packets from other streams are dropped here.
        if (packet->stream_index != m_stream) {
            av_packet_unref(packet);
            continue;
        }
        r = avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        // Packets rejected as invalid are counted instead of ending the decode; the counts are
        // weighed at end of stream.
        if (r == 0)
            ++m_goodPackets;
        else if (r == AVERROR_INVALIDDATA)
            ++m_badPackets;
        else if (r != AVERROR(EAGAIN))
            return fail(EngineError::SourceCorrupt, QStringLiteral("Cannot decode %1 (%2)").arg(m_path, AvErrorText(r)));
    }
}

double AudioDecoder::progress() const
{
    if (m_ended)
        return 1.0;
    // Progress is time-based when the duration is known, else the byte position within the file.
    if (m_durationMs > 0)
        return std::clamp(double(m_positionMs) / double(m_durationMs), 0.0, 1.0);
    const qint64 size = avio_size(m_format->pb);
    if (size > 0)
        return std::clamp(double(avio_tell(m_format->pb)) / double(size), 0.0, 1.0);
    return 0.0;
}

bool AudioDecoder::seek(qint64 ms)
{
    const AVStream* stream = m_format->streams[m_stream];
    // Milliseconds are rescaled to the stream's time base and offset by its start time, the
    // inverse of the position computed in read().
    qint64 target = av_rescale_q(std::max<qint64>(ms, 0), AVRational{1, 1000}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // AVSEEK_FLAG_BACKWARD lands at or before the target, so decoding resumes no later than asked.
    const int r = av_seek_frame(m_format.get(), m_stream, target, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        m_failure.set(EngineError::SourceUnreadable, QStringLiteral("Cannot seek in %1 (%2)").arg(m_path, AvErrorText(r)));
        return false;
    }
    // Flushing drops frames buffered from before the seek; the previous failure, end and drain
    // states are cleared so read() starts again.
    avcodec_flush_buffers(m_codec.get());
    m_failure = {};
    m_seeked = true;
    m_ended = false;
    m_draining = false;
    m_positionMs = ms;
    return true;
}

QMap<QString, QString> AudioDecoder::metadata() const
{
    QMap<QString, QString> tags;
    auto take = [&tags](const AVDictionary* dict) {
        const AVDictionaryEntry* e = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry; keys are lower-cased and
        // the first one kept wins, so container tags take precedence over the stream's.
        while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            if (!tags.contains(QString::fromUtf8(e->key).toLower()))
                tags.insert(QString::fromUtf8(e->key).toLower(), QString::fromUtf8(e->value));
    };
    take(m_format->metadata);
    take(m_format->streams[m_stream]->metadata);
    return tags;
}
