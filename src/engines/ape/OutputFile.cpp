/*
 * Writes the compressed stream to a fresh hidden file beside the destination and renames it into
 * place once complete. create reserves zeroed room for the descriptor, header and a seek table.
 * appendFrame records each frame's stream offset and passes its bytes to append, which stores
 * every 4-byte group reversed into a buffer; flushBuffer hashes that buffer with MD5 and writes it
 * at m_fileOffset. commit pads and flushes the stream, grows the seek table by moving the frames
 * if needed, writes descriptor, header and table, and renames. discard, also run by the
 * destructor, closes and removes the temporary file.
 */
#include "ape/OutputFile.h"

#include "ape/Format.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <unistd.h>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

namespace ape {

namespace {

constexpr std::size_t kBufferBytes = 1 << 18;
constexpr const char* kTooLarge = "The compressed audio would exceed the format's limit of 4 GB";

std::string errnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

uint64_t firstFrameOffset(uint32_t seekEntries)
{
    // Byte offset where frames start: with the default 256 entries, the table takes 1024 bytes
    // after the descriptor and header.
    return kDescriptorBytes + kHeaderBytes + uint64_t{seekEntries} * 4;
}

} // namespace

void OutputFile::Md5Free::operator()(AVMD5* p) const
{
    av_free(p);
}

// A reserve of 0 becomes 1.
OutputFile::OutputFile(uint32_t seekReserve) : m_reserve(seekReserve < 1 ? 1 : seekReserve)
{
    m_buffer.reserve(kBufferBytes);
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(const std::string& what)
{
    m_error = what;
    return false;
}

bool OutputFile::create(const std::string& path)
{
    m_path = path;
    m_md5.reset(av_md5_alloc());
    if (!m_md5)
        return fail("Out of memory");
    av_md5_init(m_md5.get());

    // A hidden name beside the destination. A long name is cut (at a character boundary)
    // so the temporary one still fits the usual limit of 255 bytes per name.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 200) {
        std::size_t cut = 200;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut, which drops name[cut]
        // onward, lands on the start of a character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    std::random_device random;
    // Up to 16 random suffixes are tried. O_EXCL never reuses an existing file, and only EEXIST
    // leads to another try.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".part-%08x", static_cast<unsigned>(random()));
        m_tempPath = folder + "." + name + suffix;
        m_fd = ::open(m_tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // errno is saved before clear() and the string building can change it.
        const int error = errno;
        m_tempPath.clear();
        return fail("Cannot create " + path + ": " + errnoText(error));
    }

    // Room for descriptor, header and seek table, written when the stream is complete.
    m_fileOffset = firstFrameOffset(m_reserve);
    const std::vector<uint8_t> zeros(m_fileOffset, 0);
    return writeAll(zeros.data(), zeros.size(), 0);
}

bool OutputFile::writeAll(const uint8_t* bytes, std::size_t count, uint64_t offset)
{
    while (count > 0) {
        // pwrite may write fewer bytes than asked; the loop advances, and retries after EINTR.
        const ssize_t n = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write " + m_path + ": " + errnoText(errno));
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool OutputFile::readAll(uint8_t* bytes, std::size_t count, uint64_t offset)
{
    while (count > 0) {
        const ssize_t n = ::pread(m_fd, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return means the file ended before count bytes were read.
        if (n <= 0)
            return fail("Cannot read back " + m_path + ": " +
                        (n < 0 ? errnoText(errno) : std::string("unexpected end of file")));
        bytes += n;
        count -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool OutputFile::flushBuffer()
{
    if (m_buffer.empty())
        return true;
    // The digest covers the stored (reversed) bytes in file order. The offset moves on even if the
    // write fails, and the failure is returned.
    av_md5_update(m_md5.get(), m_buffer.data(), m_buffer.size());
    const bool ok = writeAll(m_buffer.data(), m_buffer.size(), m_fileOffset);
    m_fileOffset += m_buffer.size();
    m_buffer.clear();
    return ok;
}

bool OutputFile::append(const uint8_t* bytes, std::size_t count)
{
    m_streamBytes += count;
    // Finish the word begun by the previous piece.
    if (m_wordFill != 0) {
        // Completes the held-back word; if this piece is still too short, it stays held for the
        // next call.
        const std::size_t n = std::min(sizeof m_word - m_wordFill, count);
        std::memcpy(m_word + m_wordFill, bytes, n);
        m_wordFill += n;
        bytes += n;
        count -= n;
        if (m_wordFill < sizeof m_word)
            return true;
        // Each group of four stream bytes is stored reversed: stream 01 02 03 04 is stored as 04
        // 03 02 01.
        for (int i = 3; i >= 0; --i)
            m_buffer.push_back(m_word[i]);
        m_wordFill = 0;
    }
    while (count >= 4) {
        if (m_buffer.size() + 4 > kBufferBytes && !flushBuffer())
            return false;
        const std::size_t words =
            std::min(count / 4, (kBufferBytes - m_buffer.size()) / 4);
        const std::size_t start = m_buffer.size();
        m_buffer.resize(start + words * 4);
        uint8_t* out = m_buffer.data() + start;
        for (std::size_t i = 0; i < words; ++i, bytes += 4, out += 4) {
            out[0] = bytes[3];
            out[1] = bytes[2];
            out[2] = bytes[1];
            out[3] = bytes[0];
        }
        count -= words * 4;
    }
    // 0 to 3 bytes remain, and they wait in m_word.
    std::memcpy(m_word, bytes, count);
    m_wordFill = count;
    if (m_buffer.size() >= kBufferBytes)
        return flushBuffer();
    return true;
}

bool OutputFile::appendFrame(const FrameBytes& frame)
{
    if (m_fd < 0)
        return fail(m_error.empty() ? "The file is not open" : m_error);
    // Frame positions are stored in 32 bits: stop as soon as the file would outgrow them.
    if (firstFrameOffset(std::max<uint64_t>(m_reserve, frameCount() + 1)) + m_streamBytes +
            frame.headerSize + frame.bodySize > UINT32_MAX)
        return fail(kTooLarge);
    // Relative to the start of the stream; commit adds the data start.
    m_seekOffsets.push_back(m_streamBytes);
    return append(frame.header, frame.headerSize) && append(frame.body, frame.bodySize);
}

bool OutputFile::moveFrames(uint64_t from, uint64_t to, uint64_t bytes)
{
    // Moving towards the end of the file: copy from the back so nothing is overwritten early.
    std::vector<uint8_t> chunk(1 << 20);
    uint64_t remaining = bytes;
    while (remaining > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(remaining, chunk.size()));
        remaining -= n;
        // Chunks go from the back (for 2.5 MiB: 1.5–2.5 MiB, then 0.5–1.5 MiB, then 0–0.5 MiB).
        // Because the destination lies later, no source byte is overwritten before it is read.
        if (!readAll(chunk.data(), n, from + remaining) || !writeAll(chunk.data(), n, to + remaining))
            return false;
    }
    return true;
}

bool OutputFile::commit(StreamInfo info)
{
    if (m_fd < 0)
        return fail(m_error.empty() ? "The file is not open" : m_error);

    if (m_wordFill != 0) {
        const uint8_t zeros[4] = {};
        // Zero bytes complete the last word, for example 1 zero when 3 bytes wait; append counts
        // them in m_streamBytes.
        if (!append(zeros, 4 - m_wordFill))
            return false;
    }
    if (!flushBuffer())
        return false;

    const uint32_t entries = std::max<uint32_t>(m_reserve, static_cast<uint32_t>(frameCount()));
    const uint64_t dataStart = firstFrameOffset(entries);
    // Frames sit after the reserved table. With more frames than reserved slots, they move later
    // by 4 bytes per extra entry.
    if (entries > m_reserve &&
        !moveFrames(firstFrameOffset(m_reserve), dataStart, m_streamBytes))
        return false;
    if (dataStart + m_streamBytes > UINT32_MAX)
        return fail(kTooLarge);

    info.seekTableEntries = entries;
    info.audioDataBytes = m_streamBytes;

    std::vector<uint8_t> table(uint64_t{entries} * 4, 0);
    // Absolute little-endian 32-bit offsets; unused reserved slots stay zero.
    for (std::size_t i = 0; i < m_seekOffsets.size(); ++i) {
        const uint32_t at = static_cast<uint32_t>(dataStart + m_seekOffsets[i]);
        table[i * 4 + 0] = static_cast<uint8_t>(at);
        table[i * 4 + 1] = static_cast<uint8_t>(at >> 8);
        table[i * 4 + 2] = static_cast<uint8_t>(at >> 16);
        table[i * 4 + 3] = static_cast<uint8_t>(at >> 24);
    }
    const auto header = headerBytes(info);
    // The digest runs over frame data, then header, then seek table; the descriptor, written last,
    // carries it.
    av_md5_update(m_md5.get(), header.data(), header.size());
    av_md5_update(m_md5.get(), table.data(), table.size());
    uint8_t md5[16];
    av_md5_final(m_md5.get(), md5);
    const auto descriptor = descriptorBytes(info, md5);

    if (!writeAll(descriptor.data(), descriptor.size(), 0) ||
        !writeAll(header.data(), header.size(), kDescriptorBytes) ||
        !writeAll(table.data(), table.size(), kDescriptorBytes + kHeaderBytes))
        return false;

    // m_fd is cleared first so discard() does not close it again. If close or rename fails,
    // m_tempPath is kept and discard() removes the file.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail("Cannot write " + m_path + ": " + errnoText(errno));
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        return fail("Cannot move the finished file to " + m_path + ": " + errnoText(errno));
    // Cleared so discard() and the destructor leave the finished file alone.
    m_tempPath.clear();
    return true;
}

void OutputFile::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void OutputFile::discard()
{
    closeFile();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

} // namespace ape
