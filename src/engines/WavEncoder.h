#pragma once

#include "AudioEncoder.h"
#include "FileWriter.h"

// Writes PCM into a RIFF WAVE file: 8-bit unsigned or 16-bit signed samples, any rate,
// one or two channels. The chunk sizes are filled in by finish().
class WavEncoder : public AudioEncoder
{
public:
    WavEncoder(int sampleRate, int bitsPerSample, int channels);

    AudioFormat inputFormat() const override;
    bool open(const QString& path) override;
    bool write(const PcmBlock& block) override;
    bool finish() override;
    void abort() override;

private:
    int m_rate;
    int m_bits;
    int m_channels;
    long long m_dataBytes = 0;
    FileWriter m_file;
};
