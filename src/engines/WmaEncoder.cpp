/*
 * Encodes planar float PCM to WMA inside an ASF container through FFmpeg. open() sets up the
 * muxer, codec context, stream and output file in that order and writes the container header.
 * write() queues samples in an audio FIFO, encodeFrames() pulls them out in the encoder's fixed
 * frame size, and sendFrame() drains the resulting packets into the muxer. finish() pads and
 * encodes the tail, drains the encoder, writes the trailer and closes. abort() and the destructor
 * free everything through release().
 */
#include "WmaEncoder.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

WmaEncoder::WmaEncoder(const char* encoder, int bitrate, int sampleRate, int channels)
    : m_encoder(encoder), m_bitrate(bitrate), m_rate(sampleRate), m_channels(channels)
{
}

WmaEncoder::~WmaEncoder() { release(); }

// Each pointer is checked, or passed to an FFmpeg free function that accepts null, and is then
// reset. So release() can run twice and after any failed step of open().
void WmaEncoder::release()
{
    if (m_out) {
        if (m_out->pb)
            avio_closep(&m_out->pb);
        avformat_free_context(m_out);
        m_out = nullptr;
    }
    avcodec_free_context(&m_ctx);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    m_fifo = nullptr;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

AudioFormat WmaEncoder::inputFormat() const { return {m_rate, m_channels, AV_SAMPLE_FMT_FLTP}; }

bool WmaEncoder::fail(int averror, const QString& what)
{
    // Disk-full and quota errors both become a disk-full write failure. Access, read-only and I/O
    // errors keep their errno through AVUNERROR. Anything else is an encoder failure carrying
    // FFmpeg's text.
    if (averror == AVERROR(ENOSPC) || averror == AVERROR(EDQUOT))
        m_failure = WriteFailure(ENOSPC, m_path);
    else if (averror == AVERROR(EACCES) || averror == AVERROR(EROFS) || averror == AVERROR(EIO))
        m_failure = WriteFailure(AVUNERROR(averror), m_path);
    else
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("%1 (%2)").arg(what, AvErrorText(averror)));
    return false;
}

bool WmaEncoder::open(const QString& path)
{
    m_path = path;
    const AVCodec* codec = avcodec_find_encoder_by_name(m_encoder);
    if (!codec) {
        m_failure.set(EngineError::FormatUnavailable, QStringLiteral("This FFmpeg has no %1 encoder").arg(QLatin1String(m_encoder)));
        return false;
    }
    const QByteArray local = QFile::encodeName(path);
    int r = avformat_alloc_output_context2(&m_out, nullptr, "asf", local.constData());
    if (r < 0)
        return fail(r, QStringLiteral("Cannot set up the ASF file"));
    m_ctx = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_ctx || !m_frame || !m_packet)
        return fail(AVERROR(ENOMEM), QStringLiteral("Cannot set up the WMA encoder"));
    m_ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_ctx->sample_rate = m_rate;
    m_ctx->bit_rate = m_bitrate * 1000LL;
    // Timestamps count samples: a time base of 1/rate makes each pts a sample index.
    m_ctx->time_base = AVRational{1, m_rate};
    av_channel_layout_default(&m_ctx->ch_layout, m_channels);
    // Containers that want codec headers out of band need this flag set before the codec opens.
    if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
        m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = avcodec_open2(m_ctx, codec, nullptr);
    if (r < 0) {
        m_failure.set(EngineError::UnsupportedSettings, QStringLiteral("WMA cannot be written at %1 kbit/s, %2 Hz, %3 channels (%4)")
                                                            .arg(m_bitrate).arg(m_rate).arg(m_channels).arg(AvErrorText(r)));
        return false;
    }
    AVStream* stream = avformat_new_stream(m_out, nullptr);
    if (!stream)
        return fail(AVERROR(ENOMEM), QStringLiteral("Cannot set up the ASF stream"));
    stream->time_base = m_ctx->time_base;
    avcodec_parameters_from_context(stream->codecpar, m_ctx);
    r = avio_open(&m_out->pb, local.constData(), AVIO_FLAG_WRITE);
    if (r < 0)
        return fail(r, QStringLiteral("Cannot create %1").arg(path));
    r = avformat_write_header(m_out, nullptr);
    if (r < 0)
        return fail(r, QStringLiteral("Cannot write the ASF header"));
    // The FIFO starts with room for four encoder frames; av_audio_fifo_write grows it as needed.
    m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, m_channels, m_ctx->frame_size * 4);
    if (!m_fifo)
        return fail(AVERROR(ENOMEM), QStringLiteral("Cannot set up the WMA encoder"));
    return true;
}

bool WmaEncoder::sendFrame(AVFrame* frame)
{
    int r = avcodec_send_frame(m_ctx, frame);
    if (r < 0)
        return fail(r, QStringLiteral("The WMA encoder failed"));
    AVStream* stream = m_out->streams[0];
    // One frame can yield several packets or none. EAGAIN means the encoder wants more input, and
    // EOF means it is drained after the null flush frame; both end the loop normally.
    while ((r = avcodec_receive_packet(m_ctx, m_packet)) == 0) {
        av_packet_rescale_ts(m_packet, m_ctx->time_base, stream->time_base);
        m_packet->stream_index = 0;
        r = av_write_frame(m_out, m_packet);
        av_packet_unref(m_packet);
        if (r < 0)
            return fail(r, QStringLiteral("Cannot write the WMA file"));
        // The muxer's write may succeed while the I/O context has recorded an error, so that is
        // checked too.
        if (m_out->pb->error < 0)
            return fail(m_out->pb->error, QStringLiteral("Cannot write the WMA file"));
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return fail(r, QStringLiteral("The WMA encoder failed"));
    return true;
}

bool WmaEncoder::encodeFrames(bool all)
{
    const int size = m_ctx->frame_size;
    // With all false, only whole frames are encoded and the remainder stays queued; with all true,
    // the remainder goes out too. With a frame size of 2048 and 5000 samples queued, two frames go
    // now and 904 samples wait.
    while (av_audio_fifo_size(m_fifo) >= size || (all && av_audio_fifo_size(m_fifo) > 0)) {
        av_frame_unref(m_frame);
        m_frame->nb_samples = size;
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = m_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_ctx->ch_layout);
        if (av_frame_get_buffer(m_frame, 0) < 0)
            return fail(AVERROR(ENOMEM), QStringLiteral("Out of memory"));
        const int got = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), size);
        // The encoder takes whole frames only: the last one is completed with silence.
        for (int c = 0; c < m_channels && got < size; ++c)
            std::fill_n(reinterpret_cast<float*>(m_frame->data[c]) + got, size - got, 0.0f);
        m_frame->pts = m_pts;
        // The pts advances by the full frame size even for the padded last frame.
        m_pts += size;
        if (!sendFrame(m_frame))
            return false;
    }
    return true;
}

bool WmaEncoder::write(const PcmBlock& block)
{
    if (av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(const_cast<uint8_t**>(block.planes)), block.frames) < block.frames)
        return fail(AVERROR(ENOMEM), QStringLiteral("Out of memory"));
    return encodeFrames(false);
}

bool WmaEncoder::finish()
{
    // Sending a null frame puts the encoder into draining mode, so its delayed packets come out.
    if (!encodeFrames(true) || !sendFrame(nullptr))
        return false;
    int r = av_write_trailer(m_out);
    if (r < 0)
        return fail(r, QStringLiteral("Cannot complete the WMA file"));
    avio_flush(m_out->pb);
    if (m_out->pb->error < 0)
        return fail(m_out->pb->error, QStringLiteral("Cannot write the WMA file"));
    r = avio_closep(&m_out->pb);
    if (r < 0)
        return fail(r, QStringLiteral("Cannot write the WMA file"));
    release();
    return true;
}

void WmaEncoder::abort() { release(); }
