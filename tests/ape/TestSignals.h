#pragma once
// PCM test material laid out as in a WAV data chunk.
#include "ape/ApeEncoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace apetest {

enum class Signal {
    Music,      // tones with vibrato, an envelope and a little noise; channels differ
    Silence,
    Square,     // full-scale square waves
    WhiteNoise, // full-scale uniform noise
    DcOffset,   // music riding on a large constant
    Identical,  // both channels carry the same music
    Inverted,   // the second channel is the first one negated
};

std::string signalName(Signal s);

// `blocks` sample frames of the given signal; the same arguments give the same bytes.
std::vector<uint8_t> makePcm(Signal signal, const ape::PcmFormat& format, std::size_t blocks,
                             uint32_t seed = 1);

} // namespace apetest
