#pragma once

#include "PcmSource.h"

#include <QString>

#include <memory>
#include <vector>

// The samples of one audio track, 44100 Hz, 16-bit stereo, read sector by sector through
// cdparanoia, which re-reads and verifies until the data agree.
class CdTrackSource : public PcmSource
{
public:
    ~CdTrackSource() override;
    // Opens the drive or image and positions at the track's first sector. The sectors come
    // from the table of contents; cdparanoia's own view of the track replaces them where it
    // knows better (the last audio track of a CD Extra ends before the data session's gap).
    static std::unique_ptr<CdTrackSource> open(const QString& device, int trackNumber, int firstSector,
                                               int sectorCount, EngineFailure& failure);

    AudioFormat format() const override;
    int sourceBits() const override { return 16; }
    bool read(PcmBlock& block) override;
    double progress() const override;

private:
    CdTrackSource() = default;
    struct Reader;
    std::unique_ptr<Reader> m_reader;
    int m_first = 0;
    int m_count = 0;
    int m_done = 0;
    std::vector<uint8_t> m_buffer;
    const uint8_t* m_plane = nullptr;
};

// Opens a drive or a .cue image with libcdio.
struct _CdIo;
_CdIo* OpenCdio(const QString& device);
