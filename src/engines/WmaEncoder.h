/*
 * Declares the FFmpeg-based WMA encoder, with forward-declared FFmpeg types so that users of this
 * header need no FFmpeg includes.
 */
#pragma once

#include "AudioEncoder.h"

#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// WMA in an ASF file through FFmpeg's WMA encoders and ASF muxer.
class WmaEncoder : public AudioEncoder
{
public:
    WmaEncoder(const char* encoder, int bitrate, int sampleRate, int channels);
    ~WmaEncoder() override;

    AudioFormat inputFormat() const override;
    bool open(const QString& path) override;
    bool write(const PcmBlock& block) override;
    bool finish() override;
    void abort() override;

private:
    bool encodeFrames(bool all);
    bool sendFrame(AVFrame* frame);
    bool fail(int averror, const QString& what);
    void release();

    const char* m_encoder;
    int m_bitrate, m_rate, m_channels;
    QString m_path;
    AVFormatContext* m_out = nullptr;
    AVCodecContext* m_ctx = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    // The timestamp of the next frame, in samples, advanced by one whole frame per frame sent.
    long long m_pts = 0;
};
