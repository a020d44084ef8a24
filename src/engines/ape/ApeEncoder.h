#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ape {

struct PcmFormat {
    uint32_t sampleRate = 44100;
    uint16_t bitsPerSample = 16; // 8, 16 or 24
    uint16_t channels = 2;       // 1 or 2
};

// Writes a Monkey's Audio file (version 3.99) from interleaved PCM.
class Encoder {
public:
    Encoder();
    ~Encoder(); // an encoder destroyed without finish() behaves like abort()
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // compressionLevel: 1000 fast, 2000 normal, 3000 high, 4000 extra high, 5000 insane.
    bool open(const std::string& path, const PcmFormat& format, int compressionLevel);
    // Interleaved PCM exactly as in a WAV data chunk: 8-bit unsigned, 16/24-bit signed
    // little-endian. Any byte count; partial sample frames are buffered until completed.
    bool write(const void* pcm, std::size_t bytes);
    bool finish(); // encodes the rest, writes seek table and header, closes the file
    void abort();  // closes and removes the partial file
    const std::string& errorText() const; // clear text of the last failure (e.g. disk full)

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ape
