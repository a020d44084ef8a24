#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace apetest {

std::string signalName(Signal s)
{
    switch (s) {
    case Signal::Music: return "Music";
    case Signal::Silence: return "Silence";
    case Signal::Square: return "Square";
    case Signal::WhiteNoise: return "WhiteNoise";
    case Signal::DcOffset: return "DcOffset";
    case Signal::Identical: return "Identical";
    case Signal::Inverted: return "Inverted";
    }
    return "Unknown";
}

namespace {

void putSample(std::vector<uint8_t>& out, int bits, int32_t v)
{
    if (bits == 8) {
        out.push_back(static_cast<uint8_t>(v + 128));
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
        if (bits == 24)
            out.push_back(static_cast<uint8_t>(v >> 16));
    }
}

double musicAt(std::size_t i, int channel, double rate, std::mt19937& noise)
{
    const double t = static_cast<double>(i) / rate;
    const double vibrato = 1.0 + 0.004 * std::sin(2 * M_PI * 5.5 * t);
    const double base = channel == 0 ? 220.0 : 277.18;
    double v = 0;
    for (int h = 1; h <= 6; ++h)
        v += std::sin(2 * M_PI * base * h * vibrato * t + h * 0.7) / (h * 1.7);
    v += 0.3 * std::sin(2 * M_PI * 329.63 * t);
    const double envelope = 0.55 + 0.45 * std::sin(2 * M_PI * 0.8 * t);
    std::normal_distribution<double> hiss(0.0, 0.004);
    return std::clamp(0.45 * envelope * v + hiss(noise), -1.0, 1.0);
}

} // namespace

std::vector<uint8_t> makePcm(Signal signal, const ape::PcmFormat& format, std::size_t blocks,
                             uint32_t seed)
{
    const int bits = format.bitsPerSample;
    const int channels = format.channels;
    const int32_t maxValue = (1 << (bits - 1)) - 1;
    const int32_t minValue = -(1 << (bits - 1));
    const double rate = format.sampleRate;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> full(minValue, maxValue);

    std::vector<uint8_t> out;
    out.reserve(blocks * channels * ((bits + 7) / 8));
    for (std::size_t i = 0; i < blocks; ++i) {
        int32_t first = 0;
        for (int ch = 0; ch < channels; ++ch) {
            int32_t v = 0;
            const double scale = maxValue;
            switch (signal) {
            case Signal::Music: v = static_cast<int32_t>(std::lround(musicAt(i, ch, rate, rng) * scale)); break;
            case Signal::Silence: v = 0; break;
            case Signal::Square: {
                const std::size_t period = ch == 0 ? 100 : 37;
                v = (i / (period / 2)) % 2 ? minValue : maxValue;
                break;
            }
            case Signal::WhiteNoise: v = full(rng); break;
            case Signal::DcOffset:
                v = static_cast<int32_t>(std::lround(0.6 * scale + musicAt(i, ch, rate, rng) * 0.3 * scale));
                break;
            case Signal::Identical:
                v = ch == 0 ? static_cast<int32_t>(std::lround(musicAt(i, 0, rate, rng) * scale)) : first;
                break;
            case Signal::Inverted:
                v = ch == 0 ? static_cast<int32_t>(std::lround(musicAt(i, 0, rate, rng) * scale))
                            : std::clamp(-first, minValue, maxValue);
                break;
            }
            v = std::clamp(v, minValue, maxValue);
            if (ch == 0)
                first = v;
            putSample(out, bits, v);
        }
    }
    return out;
}

} // namespace apetest
