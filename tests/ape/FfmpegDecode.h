#pragma once
// Decodes a file with FFmpeg's demuxer and decoder into PCM bytes laid out as in a WAV
// data chunk, the reference every encoder test compares against.
#include <cstdint>
#include <string>
#include <vector>

namespace apetest {

struct Decoded {
    bool opened = false;     // the demuxer accepted the file
    bool clean = false;      // every packet decoded without an error
    std::string error;       // the first error met
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int compressionLevel = 0;
    int fileVersion = 0;
    int64_t durationBlocks = 0; // as the demuxer announces it
    std::vector<uint8_t> pcm;
};

// checkCrc: let the decoder verify each frame's CRC and fail the frame on a mismatch.
Decoded decodeWithFfmpeg(const std::string& path, bool checkCrc = true);

} // namespace apetest
