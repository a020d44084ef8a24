/*
 * Writes PCM into a WAV file. open() emits a 44-byte header with a zero data size, and each
 * write() appends the interleaved samples from the first plane. finish() pads odd data to an even
 * length and rewrites the header in place with the real sizes.
 */
#include "WavEncoder.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr int HeaderSize = 44;

void put16(std::array<uint8_t, HeaderSize>& h, int at, uint32_t v)
{
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
}

void put32(std::array<uint8_t, HeaderSize>& h, int at, uint32_t v)
{
    put16(h, at, v & 0xFFFF);
    put16(h, at + 2, v >> 16);
}

std::array<uint8_t, HeaderSize> header(int rate, int bits, int channels, uint32_t dataBytes)
{
    std::array<uint8_t, HeaderSize> h{};
    const uint32_t blockAlign = uint32_t(channels * bits / 8);
    const auto tag = [&h](int at, const char* t) { for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(t[i]); };
    tag(0, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes, the data, and a pad
    // byte when the data is odd. 1001 data bytes give 1038.
    put32(h, 4, 36 + dataBytes + (dataBytes & 1));
    tag(8, "WAVE");
    tag(12, "fmt ");
    put32(h, 16, 16);
    put16(h, 20, 1); // PCM
    put16(h, 22, uint32_t(channels));
    put32(h, 24, uint32_t(rate));
    // For 44100 Hz, 2 channels and 16 bits, the block align is 4 and the byte rate is 176400.
    put32(h, 28, uint32_t(rate) * blockAlign);
    put16(h, 32, blockAlign);
    put16(h, 34, uint32_t(bits));
    tag(36, "data");
    put32(h, 40, dataBytes);
    return h;
}

} // namespace

WavEncoder::WavEncoder(int sampleRate, int bitsPerSample, int channels)
    : m_rate(sampleRate), m_bits(bitsPerSample), m_channels(channels)
{
}

AudioFormat WavEncoder::inputFormat() const
{
    return {m_rate, m_channels, m_bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16};
}

bool WavEncoder::open(const QString& path)
{
    if (!m_file.open(path, m_failure))
        return false;
    const auto h = header(m_rate, m_bits, m_channels, 0);
    return m_file.write(h.data(), h.size(), m_failure);
}

bool WavEncoder::write(const PcmBlock& block)
{
    const long long bytes = static_cast<long long>(block.frames) * m_channels * (m_bits / 8);
    // The RIFF sizes are 32-bit; refuse to write a file whose header would lie.
    if (m_dataBytes + bytes > std::numeric_limits<uint32_t>::max() - HeaderSize) {
        m_failure.set(EngineError::UnsupportedSettings, QStringLiteral("The audio is too long for a WAV file (4 GB at most)"));
        return false;
    }
    m_dataBytes += bytes;
    return m_file.write(block.planes[0], std::size_t(bytes), m_failure);
}

bool WavEncoder::finish()
{
    // RIFF chunks must end on an even byte; the pad byte is not counted in the data size.
    if (m_dataBytes & 1) {
        const uint8_t pad = 0;
        if (!m_file.write(&pad, 1, m_failure))
            return false;
    }
    const auto h = header(m_rate, m_bits, m_channels, uint32_t(m_dataBytes));
    return m_file.writeAt(0, h.data(), h.size(), m_failure) && m_file.close(m_failure);
}

void WavEncoder::abort() { m_file.abandon(); }
