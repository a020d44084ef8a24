#pragma once
// Turns a stream of PCM bytes into a complete file: cuts it into frames, encodes each and
// hands it to the output file. The public Encoder is a thin front to this class; tests use
// it directly to choose small frames and a small seek table reservation.
#include "ape/ApeEncoder.h"
#include "ape/Format.h"
#include "ape/FrameEncoder.h"
#include "ape/OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ape {

struct StreamOptions {
    uint32_t blocksPerFrame = 0; // 0: the compression level's own frame length
    uint32_t seekReserve = OutputFile::kDefaultSeekReserve;
    SimdLevel simd = detectSimdLevel();
};

class StreamEncoder {
public:
    StreamEncoder() = default;
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    bool open(const std::string& path, const PcmFormat& format, int level,
              const StreamOptions& options = {});
    bool write(const void* pcm, std::size_t bytes);
    bool finish();
    void abort();
    const std::string& errorText() const { return m_error; }

private:
    bool fail(const std::string& text);
    bool failFromFile();
    bool addBlocks(const uint8_t* pcm, std::size_t blocks);
    bool flushFrame();

    enum class State { Closed, Open, Failed };
    State m_state = State::Closed;
    std::string m_error;
    std::string m_path;
    PcmFormat m_format;
    int m_level = 0;
    StreamOptions m_options;
    std::size_t m_blockBytes = 0;
    std::unique_ptr<FrameEncoder> m_frame;
    std::unique_ptr<OutputFile> m_file;
    uint8_t m_partial[8] = {};
    std::size_t m_partialBytes = 0;
    uint64_t m_totalBlocks = 0;
};

} // namespace ape
