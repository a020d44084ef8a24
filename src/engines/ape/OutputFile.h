#pragma once
// The file being written: created under a temporary name beside the destination, filled
// with frames as they are finished, and renamed into place only when complete. Frames are
// one continuous byte stream stored as little-endian 32-bit words; the seek table records
// where each frame starts.
#include "ape/ApeHeader.h"
#include "ape/FrameEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVMD5;

namespace ape {

class OutputFile {
public:
    // Seek table slots reserved up front (1 KB: seven minutes of 44.1 kHz audio in the
    // shortest frames); a longer stream moves its frames once, at the end.
    static constexpr uint32_t kDefaultSeekReserve = 256;

    explicit OutputFile(uint32_t seekReserve = kDefaultSeekReserve);
    ~OutputFile(); // removes the temporary file unless commit() succeeded

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool create(const std::string& path);
    bool appendFrame(const FrameBytes& frame);
    std::size_t frameCount() const { return m_seekOffsets.size(); }
    // Writes header and seek table and moves the file to its destination.
    bool commit(StreamInfo info);
    void discard();

    const std::string& errorText() const { return m_error; }

private:
    bool append(const uint8_t* bytes, std::size_t count);
    bool flushBuffer();
    bool writeAll(const uint8_t* bytes, std::size_t count, uint64_t offset);
    bool readAll(uint8_t* bytes, std::size_t count, uint64_t offset);
    bool moveFrames(uint64_t from, uint64_t to, uint64_t bytes);
    bool fail(const std::string& what);
    void closeFile();

    uint32_t m_reserve;
    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    std::string m_error;

    struct Md5Free {
        void operator()(AVMD5* p) const;
    };
    std::unique_ptr<AVMD5, Md5Free> m_md5;

    std::vector<uint8_t> m_buffer; // stored bytes not yet written
    uint64_t m_fileOffset = 0;     // where m_buffer starts in the file
    uint8_t m_word[4] = {};        // stream bytes of the word being assembled
    std::size_t m_wordFill = 0;
    uint64_t m_streamBytes = 0;    // bytes of the frame stream so far
    std::vector<uint64_t> m_seekOffsets;
};

} // namespace ape
