/*
 * Encodes a stream of interleaved PCM bytes into a file one frame at a time. `open` checks the
 * format and level, then creates a `FrameEncoder` and an `OutputFile`. `write` carries any
 * incomplete block between calls in `m_partial` and passes whole blocks to `addBlocks`, which
 * fills the current frame up to `blocksPerFrame` and appends each full frame to the file. `finish`
 * appends the last short frame and commits a `StreamInfo` header; `abort` and `fail` discard the
 * file instead. After `Failed`, `write` and `finish` return false and keep the stored error text,
 * while `open` may start over.
 */
#include "ape/StreamEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ape {

StreamEncoder::~StreamEncoder()
{
    // An encoder destroyed without a successful `finish` discards its unfinished file.
    abort();
}

bool StreamEncoder::fail(const std::string& text)
{
    m_error = text;
    if (m_file)
        m_file->discard();
    m_file.reset();
    m_frame.reset();
    // `Failed` differs from `Closed` only in that `write` and `finish` then leave `m_error` as
    // `fail` set it.
    m_state = State::Failed;
    return false;
}

bool StreamEncoder::failFromFile()
{
    // Only called while `m_file` exists, because it reads the file's own error text.
    return fail(m_file->errorText());
}

bool StreamEncoder::open(const std::string& path, const PcmFormat& format, int level,
                         const StreamOptions& options)
{
    if (m_state == State::Open) {
        m_error = "The encoder is already writing " + m_path;
        return false;
    }
    // A previous `Failed` state is cleared here, so a refused `open` reports its own error and
    // later calls report "no open file".
    m_state = State::Closed;
    m_error.clear();
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24) {
        m_error = "Unsupported sample size: " + std::to_string(format.bitsPerSample) +
                  " bits (8, 16 or 24 are possible)";
        return false;
    }
    if (format.channels != 1 && format.channels != 2) {
        m_error = "Unsupported channel count: " + std::to_string(format.channels) +
                  " (mono or stereo are possible)";
        return false;
    }
    if (format.sampleRate == 0) {
        m_error = "Invalid sample rate: 0 Hz";
        return false;
    }
    if (!isValidLevel(level)) {
        m_error = "Invalid compression level " + std::to_string(level) +
                  " (1000, 2000, 3000, 4000 or 5000)";
        return false;
    }

    m_path = path;
    m_format = format;
    m_level = level;
    m_options = options;
    if (m_options.blocksPerFrame == 0)
        m_options.blocksPerFrame = blocksPerFrame(level);
    // One block is one sample for every channel, for example 16-bit stereo gives 2 × 2 = 4 bytes
    // and 24-bit stereo gives 6. The largest, 6, fits in the 8-byte `m_partial`.
    m_blockBytes = static_cast<std::size_t>(format.bitsPerSample / 8) * format.channels;
    m_partialBytes = 0;
    m_totalBlocks = 0;
    try {
        m_frame = std::make_unique<FrameEncoder>(format, level, options.simd);
        m_file = std::make_unique<OutputFile>(options.seekReserve);
    } catch (const std::bad_alloc&) {
        return fail("Out of memory");
    }
    // `create` failing goes through `failFromFile`, which discards the half-made file and sets
    // `Failed`.
    if (!m_file->create(path))
        return failFromFile();
    m_state = State::Open;
    return true;
}

bool StreamEncoder::flushFrame()
{
    const FrameBytes bytes = m_frame->finish();
    if (!m_file->appendFrame(bytes))
        return failFromFile();
    // A new frame is begun only after the finished one has been appended, so a failed append
    // leaves nothing half-started.
    m_frame->begin();
    return true;
}

// Splits blocks across frames. For example, with 4096 blocks per frame, 4000 already held and 300
// added: 96 fill and flush the frame, then 204 start the next one. The length check runs before
// the count grows, so too-long audio fails before any of these blocks are encoded.
bool StreamEncoder::addBlocks(const uint8_t* pcm, std::size_t blocks)
{
    // The header counts blocks in 32 bits.
    if (m_totalBlocks + blocks > UINT32_MAX)
        return fail("The audio is too long for the format (more than 4294967295 samples)");
    m_totalBlocks += blocks;
    while (blocks > 0) {
        // Never negative, because a frame is flushed the moment it reaches exactly
        // `blocksPerFrame`.
        const std::size_t room = m_options.blocksPerFrame - m_frame->blocks();
        const std::size_t n = std::min(room, blocks);
        m_frame->add(pcm, n);
        pcm += n * m_blockBytes;
        blocks -= n;
        // Only a full frame is flushed here; a short last frame waits for `finish`.
        if (m_frame->blocks() == m_options.blocksPerFrame && !flushFrame())
            return false;
    }
    return true;
}

bool StreamEncoder::write(const void* pcm, std::size_t bytes)
{
    // In `Failed` the call returns false and keeps the error from the failure.
    if (m_state != State::Open) {
        if (m_state == State::Closed)
            m_error = "The encoder has no open file";
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(pcm);
    try {
        // Completes the carried block first. With 4-byte blocks, 1 byte carried and 10 new bytes:
        // 3 bytes complete it, and the remaining 7 give 1 block plus 3 carried bytes.
        if (m_partialBytes != 0) {
            const std::size_t n = std::min(bytes, m_blockBytes - m_partialBytes);
            std::memcpy(m_partial + m_partialBytes, p, n);
            m_partialBytes += n;
            p += n;
            bytes -= n;
            // Still short of a block, so the bytes wait for the next `write`.
            if (m_partialBytes < m_blockBytes)
                return true;
            // Cleared before `addBlocks`, so a failure there leaves no stale carried bytes.
            m_partialBytes = 0;
            if (!addBlocks(m_partial, 1))
                return false;
        }
        // Writes smaller than a block give 0 blocks, which `addBlocks` passes over.
        const std::size_t blocks = bytes / m_blockBytes;
        if (!addBlocks(p, blocks))
            return false;
        m_partialBytes = bytes - blocks * m_blockBytes;
        // The tail, which is always less than one block, is kept for the next call.
        std::memcpy(m_partial, p + blocks * m_blockBytes, m_partialBytes);
    } catch (const std::bad_alloc&) {
        return fail("Out of memory");
    }
    return true;
}

bool StreamEncoder::finish()
{
    if (m_state != State::Open) {
        if (m_state == State::Closed)
            m_error = "The encoder has no open file";
        return false;
    }
    // Leftover bytes mean the input was not whole blocks, so the file is discarded rather than
    // committed.
    if (m_partialBytes != 0)
        return fail("The audio ends inside a sample frame (" + std::to_string(m_partialBytes) +
                    " stray bytes)");
    try {
        // An empty frame is not written, so a stream with no audio has zero frames.
        if (m_frame->blocks() > 0 && !flushFrame())
            return false;
    } catch (const std::bad_alloc&) {
        return fail("Out of memory");
    }

    StreamInfo info;
    info.compressionLevel = static_cast<uint16_t>(m_level);
    info.bitsPerSample = m_format.bitsPerSample;
    info.channels = m_format.channels;
    info.sampleRate = m_format.sampleRate;
    info.blocksPerFrame = m_options.blocksPerFrame;
    info.totalFrames = static_cast<uint32_t>(m_file->frameCount());
    // For example, 10000 blocks with 4096 per frame give 3 frames and 10000 − 2 × 4096 = 1808 in
    // the last. Exactly 8192 blocks give 2 frames with a full last frame of 4096. The zero test
    // keeps `totalFrames - 1` from wrapping.
    info.finalFrameBlocks =
        info.totalFrames == 0
            ? 0
            : static_cast<uint32_t>(m_totalBlocks -
                                    uint64_t{info.totalFrames - 1} * m_options.blocksPerFrame);
    if (!m_file->commit(info))
        return failFromFile();
    // Releasing both objects after the commit ends the write, and `open` can be called again.
    m_file.reset();
    m_frame.reset();
    m_state = State::Closed;
    return true;
}

// Clears the carried bytes and any `Failed` state, but leaves `m_error` as it is. It does nothing
// harmful when nothing is open.
void StreamEncoder::abort()
{
    if (m_file)
        m_file->discard();
    m_file.reset();
    m_frame.reset();
    m_partialBytes = 0;
    m_state = State::Closed;
}

} // namespace ape
