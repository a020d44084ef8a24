#pragma once

#include "AudioDecoder.h"
#include "SampleConverter.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>

// Feeds a sound output: decodes the file block by block as the output asks for data, in the
// output's own sample format.
class PcmStreamDevice : public QIODevice
{
    Q_OBJECT
public:
    PcmStreamDevice(AudioDecoder& decoder, const AudioFormat& output, QObject* parent = nullptr);

    // Drops what was decoded ahead (after a seek of the decoder).
    void discardPending();
    // The decoder has nothing more and everything was handed out.
    bool ended() const { return m_ended && m_pending.isEmpty(); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool decodeMore();

    AudioDecoder& m_decoder;
    SampleConverter m_converter;
    QByteArray m_pending;
    qsizetype m_readAt = 0;
    bool m_ended = false;
    int m_bytesPerFrame;
};
