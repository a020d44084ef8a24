/*
 * Converts PcmBlocks into one fixed output format. convert compares each block's format with the
 * last one seen and rebuilds the libswresample context through setUp when it changes. A block
 * already in the output format is returned as it is. Otherwise run sizes an owned buffer with
 * reserve and converts into it, so each result points into that buffer and is overwritten by the
 * next call. flush drains the samples that resampling still holds.
 */
#include "SampleConverter.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

void SampleConverter::SwrCloser::operator()(SwrContext* p) const { swr_free(&p); }

SampleConverter::SampleConverter(const AudioFormat& output) : m_output(output) {}

SampleConverter::~SampleConverter()
{
    // The buffer comes from av_samples_alloc_array_and_samples, so the sample memory at
    // m_buffer[0] and the pointer array are two allocations, and both are freed.
    if (m_buffer) {
        av_freep(&m_buffer[0]);
        av_freep(&m_buffer);
    }
}

bool SampleConverter::setUp(const AudioFormat& input)
{
    m_input = input;
    m_hasInput = true;
    m_passThrough = input == m_output;
    // The old context is dropped first, so a failed setUp leaves no context.
    m_swr.reset();
    if (m_passThrough)
        return true;
    AVChannelLayout inLayout{}, outLayout{};
    av_channel_layout_default(&inLayout, input.channels);
    av_channel_layout_default(&outLayout, m_output.channels);
    SwrContext* swr = nullptr;
    int r = swr_alloc_set_opts2(&swr, &outLayout, m_output.sampleFormat, m_output.sampleRate, &inLayout,
                                input.sampleFormat, input.sampleRate, 0, nullptr);
    if (r >= 0) {
        m_swr.reset(swr);
        // Mono to stereo copies the channel into both at full level (libswresample's own
        // matrix would lower each by 3 dB).
        static constexpr double monoToStereo[] = {1.0, 1.0};
        // In this matrix, one output row per channel reads the single input at a gain of 1.0.
        if (input.channels == 1 && m_output.channels == 2)
            r = swr_set_matrix(swr, monoToStereo, 1);
        if (r >= 0)
            r = swr_init(swr);
    }
    // The layouts are released on success and on failure alike.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (r < 0) {
        m_failure.set(EngineError::UnsupportedSettings,
                      QStringLiteral("Cannot convert %1 Hz, %2 channels to %3 Hz, %4 channels (%5)")
                          .arg(input.sampleRate).arg(input.channels).arg(m_output.sampleRate).arg(m_output.channels)
                          .arg(AvErrorText(r)));
        return false;
    }
    return true;
}

bool SampleConverter::reserve(int frames)
{
    // Capacity only grows. Reallocating discards the old samples, which is harmless because every
    // conversion writes the buffer anew.
    if (frames <= m_capacity)
        return true;
    if (m_buffer) {
        av_freep(&m_buffer[0]);
        av_freep(&m_buffer);
    }
    m_capacity = 0;
    if (av_samples_alloc_array_and_samples(&m_buffer, nullptr, m_output.channels, frames, m_output.sampleFormat, 0) < 0) {
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("Out of memory converting samples"));
        return false;
    }
    m_capacity = frames;
    return true;
}

bool SampleConverter::run(const uint8_t* const* in, int inFrames, PcmBlock& out)
{
    // swr_get_out_samples includes samples held back by the resampler. At least 1 frame is
    // reserved, so a flush with no input still has a buffer.
    const int room = swr_get_out_samples(m_swr.get(), inFrames);
    if (!reserve(std::max(room, 1)))
        return false;
    const int made = swr_convert(m_swr.get(), m_buffer, m_capacity, const_cast<const uint8_t**>(in), inFrames);
    if (made < 0) {
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("Sample conversion failed (%1)").arg(AvErrorText(made)));
        return false;
    }
    out.planes = m_buffer;
    out.frames = made;
    out.format = m_output;
    return true;
}

bool SampleConverter::convert(const PcmBlock& in, PcmBlock& out)
{
    if (!m_hasInput || !(in.format == m_input)) {
        if (!setUp(in.format))
            return false;
    }
    if (m_passThrough) {
        out = in;
        return true;
    }
    return run(in.planes, in.frames, out);
}

bool SampleConverter::flush(PcmBlock& out)
{
    out.frames = 0;
    out.format = m_output;
    // With no context (pass-through, or no block seen yet) nothing is held back.
    if (!m_swr)
        return true;
    // Null input with zero frames tells libswresample to drain its delay.
    return run(nullptr, 0, out);
}
