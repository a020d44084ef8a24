/*
 * Opens a file with libavformat, insists on exactly one APE stream, copies its announced format
 * fields and decodes every packet with libavcodec, turning each planar frame into interleaved
 * little-endian bytes. Errors do not stop the decoding: the first one is kept in `error` and
 * `clean` ends false, while `opened` tells only whether the demuxer accepted the file. Each FFmpeg
 * object sits in a unique_ptr with a matching deleter, so every early return frees what was
 * allocated so far.
 */
#include "FfmpegDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <memory>

namespace apetest {

namespace {

std::string errorString(int code)
{
    // Zeroed, so the text stays terminated whatever av_strerror writes.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The deleters take the pointer by value and pass its address, because FFmpeg's free functions
// take a pointer to the pointer.
struct FormatClose {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Walks the samples in time order and the channels within each, so planar input comes out
// interleaved. A 16-bit sample goes low byte first.
void appendFrame(const AVFrame* frame, int bits, int channels, std::vector<uint8_t>& out)
{
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const uint8_t* plane = frame->extended_data[ch];
            if (bits == 8) {
                out.push_back(plane[i]);
            } else if (bits == 16) {
                const int16_t v = reinterpret_cast<const int16_t*>(plane)[i];
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            } else {
                // The 32-bit sample carries the 24-bit value in its top three bytes, so the low
                // byte is dropped: 0x12345600 gives 0x56, 0x34, 0x12.
                const uint32_t v = static_cast<uint32_t>(reinterpret_cast<const int32_t*>(plane)[i]);
                out.push_back(static_cast<uint8_t>(v >> 8));
                out.push_back(static_cast<uint8_t>(v >> 16));
                out.push_back(static_cast<uint8_t>(v >> 24));
            }
        }
    }
}

} // namespace

Decoded decodeWithFfmpeg(const std::string& path, bool checkCrc)
{
    Decoded result;
    // Keeps FFmpeg quiet below fatal messages, so tests that feed it damaged files print nothing.
    av_log_set_level(AV_LOG_FATAL);

    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        result.error = "open: " + errorString(rc);
        return result;
    }
    std::unique_ptr<AVFormatContext, FormatClose> format(raw);
    if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0) {
        result.error = "stream info: " + errorString(rc);
        return result;
    }
    if (format->nb_streams != 1 || format->streams[0]->codecpar->codec_id != AV_CODEC_ID_APE) {
        result.error = "not a single APE stream";
        return result;
    }
    result.opened = true;
    const AVStream* stream = format->streams[0];
    const AVCodecParameters* par = stream->codecpar;
    result.sampleRate = par->sample_rate;
    result.channels = par->ch_layout.nb_channels;
    result.bitsPerSample = par->bits_per_coded_sample;
    result.durationBlocks = stream->duration;
    // The first two little-endian 16-bit fields of the extradata are read as version and level,
    // and only when at least six bytes are there.
    if (par->extradata_size >= 6) {
        result.fileVersion = par->extradata[0] | (par->extradata[1] << 8);
        result.compressionLevel = par->extradata[2] | (par->extradata[3] << 8);
    }

    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_APE);
    std::unique_ptr<AVCodecContext, CodecFree> ctx(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(ctx.get(), par);
    if (checkCrc)
        ctx->err_recognition |= AV_EF_CRCCHECK | AV_EF_EXPLODE;
    if ((rc = avcodec_open2(ctx.get(), codec, nullptr)) < 0) {
        result.error = "decoder: " + errorString(rc);
        return result;
    }

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    bool clean = true;
    // Pulls every frame the decoder has ready. EAGAIN (needs more input) and EOF are the normal
    // ends, and any other code marks the result unclean.
    auto drain = [&]() {
        while ((rc = avcodec_receive_frame(ctx.get(), frame.get())) >= 0) {
            appendFrame(frame.get(), result.bitsPerSample, result.channels, result.pcm);
            av_frame_unref(frame.get());
        }
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
            if (clean)
                result.error = "decode: " + errorString(rc);
            clean = false;
        }
    };
    while ((rc = av_read_frame(format.get(), packet.get())) >= 0) {
        rc = avcodec_send_packet(ctx.get(), packet.get());
        av_packet_unref(packet.get());
        // A refused packet is recorded and skipped, and reading goes on, so later frames still add
        // their samples.
        if (rc < 0) {
            if (clean)
                result.error = "send: " + errorString(rc);
            clean = false;
            continue;
        }
        drain();
    }
    // The read loop normally ends with EOF, and any other code means the demuxer failed part way.
    if (rc != AVERROR_EOF) {
        if (clean)
            result.error = "read: " + errorString(rc);
        clean = false;
    }
    // A null packet flushes the decoder, so frames it still holds are drained.
    avcodec_send_packet(ctx.get(), nullptr);
    drain();
    result.clean = clean;
    return result;
}

} // namespace apetest
