#pragma once

#include "AudioFormat.h"
#include "EngineFailure.h"

#include <memory>

struct SwrContext;

// Changes rate, channel count and sample format of blocks with libswresample. Blocks that
// already have the output format pass through untouched (bit for bit).
class SampleConverter
{
public:
    explicit SampleConverter(const AudioFormat& output);
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    const AudioFormat& output() const { return m_output; }
    // Converts one block; the result stays valid until the next call. False on failure.
    bool convert(const PcmBlock& in, PcmBlock& out);
    // Hands out what the resampler still holds at the end; out.frames is 0 when nothing is left.
    bool flush(PcmBlock& out);
    const EngineFailure& failure() const { return m_failure; }

private:
    bool setUp(const AudioFormat& input);
    bool reserve(int frames);
    bool run(const uint8_t* const* in, int inFrames, PcmBlock& out);

    struct SwrCloser { void operator()(SwrContext* p) const; };
    AudioFormat m_output;
    AudioFormat m_input;
    bool m_hasInput = false;
    bool m_passThrough = false;
    std::unique_ptr<SwrContext, SwrCloser> m_swr;
    uint8_t** m_buffer = nullptr;
    int m_capacity = 0;
    EngineFailure m_failure;
};
