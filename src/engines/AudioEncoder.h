#pragma once

#include "AudioFormat.h"
#include "EngineFailure.h"

#include <QString>

// One output format's encoder. The job converts every block to inputFormat() first.
class AudioEncoder
{
public:
    virtual ~AudioEncoder() = default;
    virtual AudioFormat inputFormat() const = 0;
    // Creates the file at path (which exists, empty) and writes what comes before the audio.
    virtual bool open(const QString& path) = 0;
    virtual bool write(const PcmBlock& block) = 0;
    // Writes what the encoder still holds and completes the file.
    virtual bool finish() = 0;
    // Gives up: closes the file without completing it (the caller removes it).
    virtual void abort() = 0;
    const EngineFailure& failure() const { return m_failure; }

protected:
    EngineFailure m_failure;
};
