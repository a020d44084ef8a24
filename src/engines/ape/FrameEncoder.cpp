/*
 * Turns interleaved PCM into one coded frame. add() folds the raw bytes into a running CRC-32 and
 * splits them into chunks of at most kChunk blocks. Each chunk is read as integers (stereo as
 * difference and middle), passed through the stage-1 filter, the adaptive predictor and the NN
 * filters, and its residuals are range-coded into m_body. Filter, predictor and model state carry
 * over from chunk to chunk until begin() resets them. finish() builds the header and returns the
 * body bytes still held in m_body.
 */
#include "ape/FrameEncoder.h"

#include "ape/Format.h"

#include <zlib.h>

namespace ape {

namespace {

// 8-bit WAV samples are unsigned, so subtracting 128 centres them. 16- and 24-bit samples are
// little-endian signed. For 24 bits the value is shifted to the top of a 32-bit word and shifted
// back arithmetically to sign-extend: bytes 00 00 80 give 0x800000, then 0x80000000, then
// -8388608.
inline int32_t readSample(const uint8_t* p, int bits)
{
    switch (bits) {
    case 8: return static_cast<int32_t>(p[0]) - 128;
    case 16: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    default: {
        const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16);
        return static_cast<int32_t>(u << 8) >> 8;
    }
    }
}

} // namespace

// format.channels must be 1 or 2, the size of m_channels. The body sink starts at four chunks of
// raw PCM, e.g. 16-bit stereo gives 2*2*4096*4 = 65536 bytes, and doubles if the coded frame needs
// more.
FrameEncoder::FrameEncoder(const PcmFormat& format, int level, SimdLevel simd)
    : m_format(format),
      m_blockBytes(static_cast<std::size_t>(format.bitsPerSample / 8) * format.channels),
      m_body(static_cast<std::size_t>(format.bitsPerSample / 8) * format.channels * kChunk * 4),
      m_coder(m_body),
      m_runner(nnRunnerFor(simd)),
      // The reference decoder keeps the stereo predictor's sums in 64 bits at this level.
      m_wideStereoSums(level == 5000)
{
    // Each channel gets one NNFilter per stage, largest order first, which is the order
    // encodeChunk runs them in; level 1000 has no stages and so no NN filters.
    const LevelStages stages = stagesForLevel(level);
    for (int c = 0; c < m_format.channels; ++c) {
        Channel& ch = m_channels[c];
        for (int s = 0; s < stages.count; ++s)
            ch.filters.push_back(
                std::make_unique<NNFilter>(stages.stages[s].order, stages.stages[s].fracBits));
        ch.values.resize(kChunk);
        ch.residual.resize(kChunk);
    }
    m_crossInput.resize(kChunk);
    begin();
}

void FrameEncoder::begin()
{
    for (int c = 0; c < m_format.channels; ++c) {
        Channel& ch = m_channels[c];
        ch.stage1.reset();
        ch.predictor.reset();
        for (auto& f : ch.filters)
            f->reset();
        ch.model = ResidualModel{};
    }
    m_lastStage1Second = 0;
    m_body.clear();
    m_coder.reset();
    // zlib returns its initial CRC value when called with a null buffer.
    m_crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    m_nonZero = false;
    m_blocks = 0;
}

void FrameEncoder::add(const uint8_t* pcm, std::size_t blocks)
{
    // CRC-32 of the frame's PCM bytes, as a decoder recomputes it from its output.
    m_crc = static_cast<uint32_t>(crc32_z(m_crc, pcm, blocks * m_blockBytes));
    // Chunking keeps every per-channel buffer at kChunk entries: a call with 10000 blocks runs
    // chunks of 4096, 4096 and 1808.
    while (blocks > 0) {
        const std::size_t n = blocks < kChunk ? blocks : kChunk;
        encodeChunk(pcm, n);
        pcm += n * m_blockBytes;
        blocks -= n;
    }
}

void FrameEncoder::readChunk(const uint8_t* pcm, std::size_t blocks)
{
    const int bits = m_format.bitsPerSample;
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    int32_t any = 0;
    if (m_format.channels == 1) {
        int32_t* out = m_channels[0].values.data();
        for (std::size_t i = 0; i < blocks; ++i, pcm += step) {
            out[i] = readSample(pcm, bits);
            any |= out[i];
        }
    } else {
        // The first coded channel is the difference, the second the rounded-down middle.
        int32_t* diff = m_channels[0].values.data();
        int32_t* mid = m_channels[1].values.data();
        for (std::size_t i = 0; i < blocks; ++i, pcm += 2 * step) {
            const int32_t left = readSample(pcm, bits);
            const int32_t right = readSample(pcm + step, bits);
            diff[i] = right - left;
            // Division truncates toward zero: left 0 and right 3 give diff 3, diff/2 = 1 and mid
            // 1.
            mid[i] = left + diff[i] / 2;
            any |= left | right;
        }
    }
    // Once any sample of the frame is nonzero this stays set until begin(); finish() reads it to
    // choose between a coded frame and a silence code.
    m_nonZero = m_nonZero || any != 0;
}

void FrameEncoder::encodeChunk(const uint8_t* pcm, std::size_t blocks)
{
    readChunk(pcm, blocks);

    if (m_format.channels == 1) {
        Channel& ch = m_channels[0];
        ch.stage1.process(ch.values.data(), ch.values.data(), blocks);
        ch.predictor.processMono(ch.values.data(), ch.residual.data(), blocks);
        for (auto& f : ch.filters)
            runNNFilter(m_runner, *f, ch.residual.data(), blocks);
        const int32_t* r = ch.residual.data();
        for (std::size_t i = 0; i < blocks; ++i)
            encodeResidual(m_coder, ch.model, r[i]);
    } else {
        Channel& first = m_channels[0];
        Channel& second = m_channels[1];
        first.stage1.process(first.values.data(), first.values.data(), blocks);
        second.stage1.process(second.values.data(), second.values.data(), blocks);

        // The first channel is predicted from the second channel's previous value, the
        // second from the first channel's current one.
        m_crossInput[0] = m_lastStage1Second;
        for (std::size_t i = 1; i < blocks; ++i)
            m_crossInput[i] = second.values[i - 1];
        // Carrying the second channel's last stage-1 value across chunks gives each chunk's first
        // block the true previous value; begin() resets it to 0 for a new frame.
        m_lastStage1Second = second.values[blocks - 1];

        AdaptivePredictor::processStereo(
            {&first.predictor, first.values.data(), m_crossInput.data(), first.residual.data()},
            {&second.predictor, second.values.data(), first.values.data(), second.residual.data()},
            blocks, m_wideStereoSums);
        // Both channels' filters run in lockstep: their independent work overlaps.
        for (std::size_t s = 0; s < first.filters.size(); ++s) {
            // Lockstep requires both filters at stage s to share an order, which holds because
            // both channels were built from the same stage list.
            NNState* states[2] = {&first.filters[s]->state(), &second.filters[s]->state()};
            int32_t* data[2] = {first.residual.data(), second.residual.data()};
            m_runner(states, data, 2, blocks);
        }

        const int32_t* r0 = first.residual.data();
        const int32_t* r1 = second.residual.data();
        // The two channels' residuals alternate in the coded stream, each coded with its own
        // adaptive model.
        for (std::size_t i = 0; i < blocks; ++i) {
            encodeResidual(m_coder, first.model, r0[i]);
            encodeResidual(m_coder, second.model, r1[i]);
        }
    }
    m_blocks += blocks;
}

FrameBytes FrameEncoder::finish()
{
    FrameBytes out{};
    // The CRC is shifted right by one, leaving the top bit free to flag that a frame code follows.
    const uint32_t crc = m_crc >> 1;
    std::size_t n = 0;
    auto putWord = [&](uint32_t w) {
        out.header[n++] = static_cast<uint8_t>(w >> 24);
        out.header[n++] = static_cast<uint8_t>(w >> 16);
        out.header[n++] = static_cast<uint8_t>(w >> 8);
        out.header[n++] = static_cast<uint8_t>(w);
    };
    // For an all-zero frame, the residuals already coded are dropped: the sink is cleared and the
    // coder reset before the final flush.
    if (!m_nonZero) {
        // A silent frame carries no coded samples at all.
        putWord(crc | 0x80000000u);
        putWord(m_format.channels == 1 ? kFrameMonoSilence
                                       : (kFrameLeftSilence | kFrameRightSilence));
        m_body.clear();
        m_coder.reset();
    } else {
        putWord(crc);
    }
    // The flush runs in both branches, so bodySize is read only after it has written its last
    // bytes.
    m_coder.finish();
    out.headerSize = n;
    out.body = m_body.data();
    out.bodySize = m_body.size();
    return out;
}

} // namespace ape
