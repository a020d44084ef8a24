/*
 * Serialises the stream description into the fixed descriptor and header blocks, writing every
 * field little-endian whatever the host byte order.
 */
#include "ape/ApeHeader.h"

#include "ape/Format.h"

#include <cstddef>
#include <cstring>

namespace ape {

namespace {

struct LittleEndianWriter {
    uint8_t* p;
    void u16(uint16_t v)
    {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
};

} // namespace

std::array<uint8_t, 24> headerBytes(const StreamInfo& info)
{
    // The flags always ask the decoder to create a WAV header. 8-bit and 24-bit audio each add
    // their own flag; 16-bit adds none.
    uint16_t flags = kFlagCreateWavHeader;
    if (info.bitsPerSample == 8)
        flags |= kFlag8Bit;
    else if (info.bitsPerSample == 24)
        flags |= kFlag24Bit;

    std::array<uint8_t, 24> bytes{};
    LittleEndianWriter w{bytes.data()};
    w.u16(info.compressionLevel);
    w.u16(flags);
    w.u32(info.blocksPerFrame);
    w.u32(info.finalFrameBlocks);
    w.u32(info.totalFrames);
    w.u16(info.bitsPerSample);
    w.u16(info.channels);
    w.u32(info.sampleRate);
    return bytes;
}

std::array<uint8_t, 52> descriptorBytes(const StreamInfo& info, const uint8_t (&md5)[16])
{
    std::array<uint8_t, 52> bytes{};
    std::memcpy(bytes.data(), "MAC ", 4);
    LittleEndianWriter w{bytes.data() + 4};
    w.u16(kFileVersion);
    w.u16(0);
    w.u32(kDescriptorBytes);
    w.u32(kHeaderBytes);
    // The seek table's size in bytes is four per reserved slot, so 100 slots give 400.
    w.u32(info.seekTableEntries * 4);
    w.u32(0); // no stored WAV header: a decoder creates one
    // The 64-bit audio byte count is split into its low and then its high 32-bit word.
    w.u32(static_cast<uint32_t>(info.audioDataBytes));
    w.u32(static_cast<uint32_t>(info.audioDataBytes >> 32));
    w.u32(0); // no WAV trailer
    std::memcpy(w.p, md5, 16);
    return bytes;
}

} // namespace ape
