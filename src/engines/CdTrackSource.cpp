/*
 * Opens a CD drive or disc image through libcdio and delivers one track's samples in blocks of up
 * to 25 raw sectors. open() builds a Reader holding the libcdio handle and, when cdparanoia
 * accepts the source, a paranoia reader positioned at the track's first sector. read() then pulls
 * verified sectors through paranoia, or reads raw audio sectors straight from an image that
 * paranoia would not take. Each block points into one reused buffer, and progress() reports the
 * share of sectors delivered so far.
 */
#include "CdTrackSource.h"

#include <QFile>
#include <QtGlobal>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int SectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2352: 588 stereo 16-bit frames
// Sectors handed out per read(): the buffer holds 25 × 2352 = 58800 bytes, which is 14700 stereo
// frames.
constexpr int SectorsPerBlock = 25;
// The retry limit passed to cdio_paranoia_read_limited for each sector.
constexpr int ParanoiaRetries = 20;

// True for libcdio's image drivers (BIN/CUE, NRG, cdrdao), which open() lets through to direct
// reading when paranoia refuses them.
bool isImage(CdIo_t* cdio)
{
    const driver_id_t id = cdio_get_driver_id(cdio);
    return id == DRIVER_BINCUE || id == DRIVER_NRG || id == DRIVER_CDRDAO;
}

// libcdio writes its notes and warnings to the terminal; only its errors are worth passing on.
void logCdio(cdio_log_level_t level, const char* message)
{
    if (level >= CDIO_LOG_ERROR)
        qWarning("libcdio: %s", message);
}

} // namespace

_CdIo* OpenCdio(const QString& device)
{
    cdio_log_set_handler(logCdio);
    const QByteArray local = QFile::encodeName(device);
    // A .cue path is opened as a cue sheet; any other path goes to libcdio with DRIVER_UNKNOWN, so
    // libcdio picks the driver itself.
    if (device.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive))
        return cdio_open_cue(local.constData());
    return cdio_open(local.constData(), DRIVER_UNKNOWN);
}

struct CdTrackSource::Reader
{
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;

    // Freed in reverse order of creation: paranoia works on the drive, and the drive was built on
    // cdio, so it is closed without freeing cdio, which is then destroyed once.
    ~Reader()
    {
        if (paranoia)
            cdio_paranoia_free(paranoia);
        if (drive)
            cdio_cddap_close_no_free_cdio(drive);
        if (cdio)
            cdio_destroy(cdio);
    }
};

CdTrackSource::~CdTrackSource() = default;

std::unique_ptr<CdTrackSource> CdTrackSource::open(const QString& device, int trackNumber, int firstSector,
                                                   int sectorCount, EngineFailure& failure)
{
    std::unique_ptr<CdTrackSource> s(new CdTrackSource);
    s->m_reader = std::make_unique<Reader>();
    Reader& r = *s->m_reader;
    r.cdio = OpenCdio(device);
    if (!r.cdio) {
        failure.set(EngineError::DiscUnreadable, QStringLiteral("Cannot open the disc in %1").arg(device));
        return nullptr;
    }
    // Images go through cdparanoia too (they read back the same every time, so it costs
    // little); should it not take an image, the image is read directly.
    r.drive = cdio_cddap_identify_cdio(r.cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (r.drive && cdio_cddap_open(r.drive) == 0) {
        // Drives deliver CD audio little-endian; without this, paranoia guesses the byte order
        // from the first sectors' contents and may swap every sample of a noisy or quiet track.
        r.drive->bigendianp = 0;
        const lsn_t first = cdio_cddap_track_firstsector(r.drive, track_t(trackNumber));
        const lsn_t last = cdio_cddap_track_lastsector(r.drive, track_t(trackNumber));
        // A negative or reversed range means paranoia does not know the track, and the caller's
        // table-of-contents values stay.
        if (first >= 0 && last >= first) {
            firstSector = first;
            sectorCount = last - first + 1;
        }
        r.paranoia = cdio_paranoia_init(r.drive);
        // Full checking with the never-skip flag cleared, so a sector that keeps failing ends
        // after ParanoiaRetries attempts instead of being retried without end.
        cdio_paranoia_modeset(r.paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        cdio_paranoia_seek(r.paranoia, firstSector, SEEK_SET);
    } else if (!isImage(r.cdio)) {
        failure.set(EngineError::DiscUnreadable, QStringLiteral("Cannot read audio from the drive %1").arg(device));
        return nullptr;
    }
    // Without paranoia these are still the caller's values, so direct image reads start at the
    // table of contents' first sector.
    s->m_first = firstSector;
    s->m_count = sectorCount;
    s->m_buffer.resize(std::size_t(SectorsPerBlock) * SectorBytes);
    return s;
}

AudioFormat CdTrackSource::format() const { return {44100, 2, AV_SAMPLE_FMT_S16}; }

bool CdTrackSource::read(PcmBlock& block)
{
    if (m_done >= m_count)
        return false;
    const int n = std::min(SectorsPerBlock, m_count - m_done);
    Reader& r = *m_reader;
    if (r.paranoia) {
        for (int i = 0; i < n; ++i) {
            const int16_t* data = cdio_paranoia_read_limited(r.paranoia, nullptr, ParanoiaRetries);
            // The drive's collected messages are fetched after every sector, and are freed on both
            // the failing and the succeeding path.
            char* error = cdio_cddap_errors(r.drive);
            if (!data) {
                m_failure.set(EngineError::DiscUnreadable, QStringLiteral("Cannot read sector %1 of the disc%2")
                                                               .arg(m_first + m_done + i)
                                                               .arg(error ? QStringLiteral(": ") + QString::fromLocal8Bit(error) : QString()));
                cdio_cddap_free_messages(error);
                return false;
            }
            cdio_cddap_free_messages(error);
            std::memcpy(m_buffer.data() + std::size_t(i) * SectorBytes, data, SectorBytes);
        }
    } else if (cdio_read_audio_sectors(r.cdio, m_buffer.data(), m_first + m_done, unsigned(n)) != DRIVER_OP_SUCCESS) {
        m_failure.set(EngineError::DiscUnreadable, QStringLiteral("Cannot read sectors %1 to %2 of the disc")
                                                       .arg(m_first + m_done).arg(m_first + m_done + n - 1));
        return false;
    }
    m_done += n;
    // The block points into m_buffer as one interleaved plane, so its samples stay valid only
    // until the next read().
    m_plane = m_buffer.data();
    block.planes = &m_plane;
    // Four bytes per stereo 16-bit frame: a full block gives 25 × 2352 / 4 = 14700 frames.
    block.frames = n * SectorBytes / 4;
    block.format = format();
    return true;
}

double CdTrackSource::progress() const { return m_count > 0 ? double(m_done) / m_count : 1.0; }
