// Encodes a WAV file with our APE encoder and prints the size and the encoding speed.
// Usage: ape_encode INPUT.wav OUTPUT.ape LEVEL
#include "ape/ApeEncoder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2; every failure below exits with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.wav OUTPUT.ape LEVEL\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    unsigned char riff[12];
    // The 12-byte RIFF header must start with "RIFF" and carry "WAVE" at offset 8. The four bytes
    // between them hold a size that is not checked.
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) ||
        std::memcmp(riff + 8, "WAVE", 4)) {
        std::fprintf(stderr, "%s: not a WAV file\n", argv[1]);
        return 1;
    }
    ape::PcmFormat format;
    uint64_t dataBytes = 0;
    for (;;) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) {
            std::fprintf(stderr, "%s: no data chunk\n", argv[1]);
            return 1;
        }
        const uint32_t size = le32(chunk + 4);
        // The fields are read at the standard WAVE fmt offsets, all little-endian: channels at 2,
        // sample rate at 4, bits per sample at 14.
        if (!std::memcmp(chunk, "fmt ", 4)) {
            std::vector<unsigned char> fmt(size);
            in.read(reinterpret_cast<char*>(fmt.data()), size);
            format.channels = static_cast<uint16_t>(fmt[2] | (fmt[3] << 8));
            format.sampleRate = le32(fmt.data() + 4);
            format.bitsPerSample = static_cast<uint16_t>(fmt[14] | (fmt[15] << 8));
        } else if (!std::memcmp(chunk, "data", 4)) {
            dataBytes = size;
            // Leaving the loop here puts the stream at the first byte of the audio.
            break;
        } else {
            // Chunks are padded to an even length, so a chunk of size 5 is skipped as 6 bytes.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }

    // Timing starts before the encoder opens its output, so setup and finishing count in the
    // reported speed.
    const auto start = std::chrono::steady_clock::now();
    ape::Encoder encoder;
    if (!encoder.open(argv[2], format, std::stoi(argv[3]))) {
        std::fprintf(stderr, "%s\n", encoder.errorText().c_str());
        return 1;
    }
    std::vector<char> buffer(1 << 16);
    uint64_t left = dataBytes;
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, buffer.size()));
        // A read that cannot fill all n bytes ends the loop, and the encoder is then finished with
        // what it received before.
        if (!in.read(buffer.data(), static_cast<std::streamsize>(n)))
            break;
        if (!encoder.write(buffer.data(), n)) {
            std::fprintf(stderr, "%s\n", encoder.errorText().c_str());
            return 1;
        }
        left -= n;
    }
    if (!encoder.finish()) {
        std::fprintf(stderr, "%s\n", encoder.errorText().c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Opening at the end makes tellg give the size of the written file.
    std::ifstream out(argv[2], std::ios::binary | std::ios::ate);
    const double audioSeconds =
        static_cast<double>(dataBytes) / (format.sampleRate * format.channels * format.bitsPerSample / 8);
    // Prints input bytes, output bytes, encoding seconds and speed in times real time.
    std::printf("%llu %llu %.4f %.1f\n", static_cast<unsigned long long>(dataBytes),
                static_cast<unsigned long long>(out.tellg()), seconds, audioSeconds / seconds);
    return 0;
}
