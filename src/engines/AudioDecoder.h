#pragma once

#include "PcmSource.h"

#include <QMap>
#include <QString>

#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes the first audio stream of any file FFmpeg reads, block by block.
class AudioDecoder : public PcmSource
{
public:
    ~AudioDecoder() override;

    // Opens a file; null with the reason in failure when it holds no decodable audio.
    static std::unique_ptr<AudioDecoder> open(const QString& path, EngineFailure& failure);

    AudioFormat format() const override;
    int sourceBits() const override;
    bool read(PcmBlock& block) override;
    double progress() const override;

    // Length in milliseconds as the container tells it (0 when unknown).
    qint64 durationMs() const { return m_durationMs; }
    // Jumps to a position (milliseconds); the next read() continues from there.
    bool seek(qint64 ms);
    // The file's tags as FFmpeg names them (title, artist, album, track, date, genre, comment).
    QMap<QString, QString> metadata() const;

private:
    AudioDecoder() = default;
    bool fail(int code, const QString& text);
    bool finishedEarly() const;

    struct FormatCloser { void operator()(AVFormatContext* p) const; };
    struct CodecCloser { void operator()(AVCodecContext* p) const; };
    struct FrameCloser { void operator()(AVFrame* p) const; };
    struct PacketCloser { void operator()(AVPacket* p) const; };

    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_codec;
    std::unique_ptr<AVFrame, FrameCloser> m_frame;
    std::unique_ptr<AVPacket, PacketCloser> m_packet;
    QString m_path;
    int m_stream = -1;
    qint64 m_durationMs = 0;
    bool m_durationReliable = false;
    qint64 m_declaredPcmEnd = -1; // WAV: where the data chunk says the samples end
    bool m_oggEndsEarly = false;
    qint64 m_fileSize = 0;
    qint64 m_samplesDecoded = 0;
    qint64 m_positionMs = 0;
    int m_goodPackets = 0;
    int m_badPackets = 0;
    bool m_draining = false;
    bool m_ended = false;
    bool m_seeked = false;
};
