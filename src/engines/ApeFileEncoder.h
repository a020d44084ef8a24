#pragma once

#include "AudioEncoder.h"

#include <memory>
#include <vector>

namespace ape {
class Encoder;
}

// Monkey's Audio through our own encoder: 16-bit, or 24-bit for deeper sources, at the
// source's rate. Level is the list index 0 (fast) .. 4 (insane).
class ApeFileEncoder : public AudioEncoder
{
public:
    ApeFileEncoder(int sampleRate, int channels, int bitsPerSample, int level);
    ~ApeFileEncoder() override;

    static bool Available();

    AudioFormat inputFormat() const override;
    bool open(const QString& path) override;
    bool write(const PcmBlock& block) override;
    bool finish() override;
    void abort() override;

private:
    bool fail();

    int m_rate, m_channels, m_bits, m_level;
    QString m_path;
    std::unique_ptr<ape::Encoder> m_encoder;
    std::vector<uint8_t> m_packed;
};
