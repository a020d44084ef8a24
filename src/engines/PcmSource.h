#pragma once

#include "AudioFormat.h"
#include "EngineFailure.h"

// Where a job's samples come from: a decoded file or a CD track.
class PcmSource
{
public:
    virtual ~PcmSource() = default;
    // The format of the blocks read() hands out.
    virtual AudioFormat format() const = 0;
    // Significant bits per sample of the original (16 for CD audio, 24 for a 24-bit WAV...).
    virtual int sourceBits() const = 0;
    // The next block, valid until the next call; false at the end or on failure().
    virtual bool read(PcmBlock& block) = 0;
    // How far reading has got, 0.0 .. 1.0.
    virtual double progress() const = 0;
    const EngineFailure& failure() const { return m_failure; }

protected:
    EngineFailure m_failure;
};
