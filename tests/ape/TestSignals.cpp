/*
 * Builds repeatable interleaved PCM byte streams for the encoder tests. makePcm walks blocks and
 * then channels, and for each sample asks a per-channel Music generator or a seeded Mersenne
 * twister for a value. It clamps that value to the signed range of the sample width and hands it
 * to putSample, which writes it little-endian, as offset binary at 8 bits. signalName gives each
 * Signal a printable label. A generator is advanced only for the signals that read it, so the
 * bytes depend on nothing but the signal, the format, the block count and the seed.
 */
#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <complex>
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
    // Reached only for a value outside the listed enumerators, since every listed case returns.
    return "Unknown";
}

namespace {

void putSample(std::vector<uint8_t>& out, int bits, int32_t v)
{
    // 8-bit samples are unsigned, so adding 128 maps -128..127 onto 0..255: -128 becomes 0 and 0
    // becomes 128. Wider samples go out low byte first, and the casts keep the two's-complement
    // bytes, so -1 at 16 bits gives FF FF.
    if (bits == 8) {
        out.push_back(static_cast<uint8_t>(v + 128));
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
        if (bits == 24)
            out.push_back(static_cast<uint8_t>(v >> 16));
    }
}

// Six harmonics of a tone with vibrato, a second tone, a slow swell and a little hiss.
// Each partial is a rotating phasor; vibrato and swell change every 64 samples, so no
// trigonometry is needed per sample.
class Music {
public:
    // Channels 0 and 1 get different base pitches, so a stereo pair differs. Harmonic h has
    // frequency base*(h+1) and gain 1/(1.7*(h+1)); the third has gain 1/5.1. Start phases are
    // staggered by 0.7 rad per harmonic. m_step is left unset here: next() calls retune() first
    // because m_n starts at 0.
    Music(int channel, double rate, uint32_t seed) : m_rate(rate), m_noise(seed)
    {
        const double base = channel == 0 ? 220.0 : 277.18;
        for (int h = 0; h < 6; ++h) {
            m_freq[h] = base * (h + 1);
            m_gain[h] = 1.0 / ((h + 1) * 1.7);
            m_phasor[h] = std::polar(1.0, 0.7 * (h + 1));
        }
        m_freq[6] = 329.63;
        m_gain[6] = 0.3;
        m_phasor[6] = 1.0;
    }

    double next()
    {
        // Steps are recomputed every 64 samples; between updates each phasor turns by a fixed
        // step, so vibrato and envelope change in 64-sample stairs.
        if (m_n % 64 == 0)
            retune();
        double v = 0;
        for (int p = 0; p < kPartials; ++p) {
            m_phasor[p] *= m_step[p];
            v += m_gain[p] * m_phasor[p].imag();
        }
        ++m_n;
        // The low 16 bits give 0..65535. Subtracting 32767.5 and dividing by 32768 centres that on
        // roughly -1..1, which is then scaled to about ±0.007.
        const double hiss = (static_cast<double>(m_noise() & 0xFFFF) - 32767.5) / 32768.0 * 0.007;
        // The gains sum to about 1.74 (1.44 for the harmonics plus 0.3). Times 0.45 and an
        // envelope of at most 1, that peaks near 0.78 plus hiss, so the clamp is only a guard.
        return std::clamp(0.45 * m_envelope * v + hiss, -1.0, 1.0);
    }

private:
    static constexpr int kPartials = 7;

    void retune()
    {
        // t is the current sample's time in seconds. Vibrato scales the six harmonics by up to
        // ±0.4% at 5.5 Hz, and the envelope swings between 0.1 and 1.0 at 0.8 Hz.
        const double t = static_cast<double>(m_n) / m_rate;
        const double vibrato = 1.0 + 0.004 * std::sin(2 * M_PI * 5.5 * t);
        for (int p = 0; p < kPartials; ++p) {
            const double f = p < 6 ? m_freq[p] * vibrato : m_freq[p];
            m_step[p] = std::polar(1.0, 2 * M_PI * f / m_rate);
            // Repeated complex multiplication lets a phasor's magnitude drift through rounding;
            // dividing by its length restores 1, so amplitude stays steady over long signals.
            m_phasor[p] /= std::abs(m_phasor[p]);
        }
        m_envelope = 0.55 + 0.45 * std::sin(2 * M_PI * 0.8 * t);
    }

    double m_rate;
    std::mt19937 m_noise;
    std::size_t m_n = 0;
    double m_freq[kPartials];
    double m_gain[kPartials];
    std::complex<double> m_phasor[kPartials];
    std::complex<double> m_step[kPartials];
    double m_envelope = 0;
};

} // namespace

std::vector<uint8_t> makePcm(Signal signal, const ape::PcmFormat& format, std::size_t blocks,
                             uint32_t seed)
{
    const int bits = format.bitsPerSample;
    const int channels = format.channels;
    // 16 bits give 32767 and -32768; 24 bits give 8388607 and -8388608.
    const int32_t maxValue = (1 << (bits - 1)) - 1;
    const int32_t minValue = -(1 << (bits - 1));
    const double rate = format.sampleRate;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> full(minValue, maxValue);

    std::vector<uint8_t> out;
    out.reserve(blocks * channels * ((bits + 7) / 8));
    // The generators are seeded with seed and seed+1 so their hiss differs. Only indices 0 and 1
    // exist, so Music and DcOffset read music[ch] for at most two channels.
    Music music[2] = {Music(0, rate, seed), Music(1, rate, seed + 1)};
    for (std::size_t i = 0; i < blocks; ++i) {
        int32_t first = 0;
        for (int ch = 0; ch < channels; ++ch) {
            int32_t v = 0;
            const double scale = maxValue;
            switch (signal) {
            case Signal::Music: v = static_cast<int32_t>(std::lround(music[ch].next() * scale)); break;
            case Signal::Silence: v = 0; break;
            case Signal::Square: {
                const std::size_t period = ch == 0 ? 100 : 37;
                // The half period in blocks is 50 on channel 0 and 18 on channel 1 (37/2 in
                // integers). On channel 0, blocks 0-49 are maxValue and blocks 50-99 are minValue.
                v = (i / (period / 2)) % 2 ? minValue : maxValue;
                break;
            }
            case Signal::WhiteNoise: v = full(rng); break;
            case Signal::DcOffset:
                // 0.6 plus up to ±0.78*0.3 keeps the value between about 0.37 and 0.83 of full
                // scale, always above zero.
                v = static_cast<int32_t>(std::lround(0.6 * scale + music[ch].next() * 0.3 * scale));
                break;
            case Signal::Identical:
                v = ch == 0 ? static_cast<int32_t>(std::lround(music[0].next() * scale)) : first;
                break;
            case Signal::Inverted:
                v = ch == 0 ? static_cast<int32_t>(std::lround(music[0].next() * scale))
                            : std::clamp(-first, minValue, maxValue);
                break;
            }
            v = std::clamp(v, minValue, maxValue);
            // first keeps channel 0's final sample so Identical and Inverted can copy or negate it
            // on the later channels of the same block.
            if (ch == 0)
                first = v;
            putSample(out, bits, v);
        }
    }
    return out;
}

} // namespace apetest
