#pragma once
// Encodes one frame: PCM blocks arrive in any number of pieces; the frame's CRC, silence
// code and range-coded body are produced as they come, so memory does not grow with the
// frame.
#include "ape/ApeEncoder.h"
#include "ape/ByteSink.h"
#include "ape/NNFilter.h"
#include "ape/Predictor.h"
#include "ape/RangeEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ape {

// The bytes of one finished frame, in stream order: header (CRC and optional frame code)
// followed by the range-coded body. Valid until the next begin().
struct FrameBytes {
    uint8_t header[8];
    std::size_t headerSize;
    const uint8_t* body;
    std::size_t bodySize;
};

class FrameEncoder {
public:
    FrameEncoder(const PcmFormat& format, int level, SimdLevel simd = detectSimdLevel());

    void begin();
    // Encodes `blocks` whole blocks of interleaved PCM as found in a WAV data chunk.
    void add(const uint8_t* pcm, std::size_t blocks);
    std::size_t blocks() const { return m_blocks; }
    FrameBytes finish();

private:
    static constexpr std::size_t kChunk = 4096;

    void encodeChunk(const uint8_t* pcm, std::size_t blocks);
    void readChunk(const uint8_t* pcm, std::size_t blocks);

    PcmFormat m_format;
    std::size_t m_blockBytes;

    struct Channel {
        Stage1Filter stage1;
        AdaptivePredictor predictor;
        std::vector<std::unique_ptr<NNFilter>> filters;
        ResidualModel model;
        std::vector<int32_t> values;   // decorrelated input, then stage-1 output
        std::vector<int32_t> residual; // predictor and filter output
    };
    Channel m_channels[2];
    std::vector<int32_t> m_crossInput; // cross-channel input of the first channel
    int32_t m_lastStage1Second = 0;    // last stage-1 value of the second channel

    ByteSink m_body;
    RangeEncoder m_coder;
    NNRunner m_runner;
    bool m_wideStereoSums;
    uint32_t m_crc = 0;
    bool m_nonZero = false;
    std::size_t m_blocks = 0;
};

} // namespace ape
