#pragma once
// The descriptor and header blocks at the start of a file.
#include <array>
#include <cstdint>

namespace ape {

struct StreamInfo {
    uint16_t compressionLevel = 2000;
    uint16_t bitsPerSample = 16;
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t blocksPerFrame = 0;
    uint32_t totalFrames = 0;
    uint32_t finalFrameBlocks = 0;
    uint32_t seekTableEntries = 0; // slots reserved in the seek table (>= totalFrames)
    uint64_t audioDataBytes = 0;
};

std::array<uint8_t, 24> headerBytes(const StreamInfo& info);
std::array<uint8_t, 52> descriptorBytes(const StreamInfo& info, const uint8_t (&md5)[16]);

} // namespace ape
