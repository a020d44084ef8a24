#pragma once

extern "C" {
#include <libavutil/samplefmt.h>
}

// The shape of a block of samples: rate, channel count and FFmpeg sample format (planar or
// interleaved). Channels are always in FFmpeg's default order for their count.
struct AudioFormat
{
    int sampleRate = 44100;
    int channels = 2;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;

    bool operator==(const AudioFormat&) const = default;
};

// A block of samples: one plane per channel for planar formats, else one interleaved plane.
struct PcmBlock
{
    const uint8_t* const* planes = nullptr;
    int frames = 0;
    AudioFormat format;
};
