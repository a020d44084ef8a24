/*
 * Reads the table of contents of a CD drive or cue file through libcdio and rips one track at a
 * time on a background job thread. OpenDrive() builds a disc description of track numbers, sector
 * ranges and audio/data flags. Rip() copies the engine's encoder properties and the chosen track's
 * entry into a job body, which opens the track as a PCM source and hands it to Transcode. Drive
 * indices refer to the detected drives followed by any paths added through UseDrive().
 */
#include "CdRipEngine.h"

#include "CdTrackSource.h"
#include "EngineFailure.h"
#include "JobThread.h"
#include "TempOutput.h"
#include "Transcode.h"
#include "WmaCatalogData.h"

#include <QMetaObject>

#include <QFile>
#include <QRegularExpression>

#include <cdio/cdio.h>

#include <vector>

namespace {

QStringList detectedDrives()
{
    // A set TREMOLUX_CD_DEVICES replaces detection: entries split on ':' or ';' with blanks
    // dropped, and set but empty means no drives.
    const QByteArray listed = qgetenv("TREMOLUX_CD_DEVICES");
    if (!listed.isNull()) {
        QStringList drives;
        for (const QString& d : QString::fromLocal8Bit(listed).split(QRegularExpression(QStringLiteral("[:;]"))))
            if (!d.trimmed().isEmpty())
                drives << d.trimmed();
        return drives;
    }
    QStringList drives;
    if (char** list = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** d = list; *d; ++d)
            drives << QFile::decodeName(*d);
        cdio_free_device_list(list);
    }
    return drives;
}

} // namespace

struct CdRipEngine::Disc
{
    struct Track
    {
        int number = 0; // as the disc numbers it
        int firstSector = 0;
        int sectors = 0;
        bool audio = false;
    };
    QString device;
    std::vector<Track> tracks; // track 1 first
};

struct CdRipEngine::Job
{
    JobThread thread;
};

CdRipEngine::CdRipEngine(QObject* parent) : QObject(parent), m_job(std::make_unique<Job>()) {}

CdRipEngine::~CdRipEngine() { m_job->thread.stopAndWait(); }

// Detection runs again on every call, so an index holds only while the detected drive set stays
// the same.
QStringList CdRipEngine::Drives() const { return detectedDrives() + m_extraDrives; }

int CdRipEngine::UseDrive(const QString& path)
{
    const QStringList drives = Drives();
    const auto at = drives.indexOf(path);
    if (at >= 0)
        return int(at);
    m_extraDrives << path;
    // The new path's index is the old list length, the place it now takes at the end.
    return int(drives.size());
}

bool CdRipEngine::OpenDrive(int driveIndex)
{
    m_disc.reset();
    // Any failure before the track list is read leaves DiscUnreadable as the reason, with the
    // previous disc already dropped.
    m_openError = EngineError::DiscUnreadable;
    const QStringList drives = Drives();
    if (driveIndex < 0 || driveIndex >= drives.size())
        return false;
    CdIo_t* cdio = OpenCdio(drives.at(driveIndex));
    if (!cdio)
        return false;
    auto disc = std::make_unique<Disc>();
    disc->device = drives.at(driveIndex);
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK) {
        // Tracks are stored in disc order from the first track number, so the 1-based position
        // used by the accessors is the index into this list.
        for (track_t t = first; t < first + count; ++t) {
            Disc::Track track;
            track.number = t;
            track.firstSector = cdio_get_track_lsn(cdio, t);
            track.sectors = int(cdio_get_track_sec_count(cdio, t));
            track.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
            disc->tracks.push_back(track);
        }
    }
    cdio_destroy(cdio);
    // A readable drive that reports no tracks counts as NoDisc.
    if (disc->tracks.empty()) {
        m_openError = EngineError::NoDisc;
        return false;
    }
    m_openError = 0;
    m_disc = std::move(disc);
    DriveIndex = driveIndex;
    return true;
}

bool CdRipEngine::HasAudioTracks() const
{
    if (!m_disc)
        return false;
    for (const Disc::Track& t : m_disc->tracks)
        if (t.audio)
            return true;
    return false;
}

int CdRipEngine::TrackCount() const { return m_disc ? int(m_disc->tracks.size()) : 0; }

qint64 CdRipEngine::TrackLength(int track) const
{
    if (!m_disc || track < 1 || track > TrackCount())
        return 0;
    // CD audio has 75 sectors per second; e.g. 22500 sectors give 300000 ms.
    return qint64(m_disc->tracks[std::size_t(track - 1)].sectors) * 1000 / CDIO_CD_FRAMES_PER_SEC;
}

QString CdRipEngine::TrackLengthText(int track) const
{
    // Rounded to the nearest second as mm:ss; 299600 ms becomes 300 s, shown as 05:00.
    const qint64 seconds = (TrackLength(track) + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool CdRipEngine::IsAudioTrack(int track) const
{
    return m_disc && track >= 1 && track <= TrackCount() && m_disc->tracks[std::size_t(track - 1)].audio;
}

void CdRipEngine::Rip()
{
    if (m_job->thread.busy()) {
        // The running job keeps going; this call gets its own final event.
        QMetaObject::invokeMethod(this, [this] { emit Failed(EngineError::Busy, QStringLiteral("A track is already being ripped")); }, Qt::QueuedConnection);
        return;
    }
    // The job works on this copy, so property changes during a rip do not affect it.
    EncoderProperties properties = *this;
    // WavOption forces CD format for WAV output: 44100 Hz, 16-bit, stereo.
    if (properties.OutputFormat == OutputFormatCode::Wav && WavOption) {
        properties.WavSampleRate = 44100;
        properties.WavBitsPerSample = 16;
        properties.WavChannels = 2;
    }
    // The job reads the disc through its own handle, with what the table of contents said.
    const QStringList drives = Drives();
    const QString device = DriveIndex >= 0 && DriveIndex < drives.size() ? drives.at(DriveIndex) : QString();
    // The table of contents is read again when the selected drive is not the one last opened.
    if (!device.isEmpty() && (!m_disc || m_disc->device != device))
        OpenDrive(DriveIndex);
    const bool sameDisc = m_disc && m_disc->device == device;
    const int track = Track;
    Disc::Track info;
    if (sameDisc && track >= 1 && track <= TrackCount())
        info = m_disc->tracks[std::size_t(track - 1)];
    const bool known = sameDisc && track >= 1 && track <= TrackCount();

    // Every input is captured by value, and the checks run inside the job so each problem arrives
    // as the job's failure event rather than as a return value.
    auto body = [properties, device, track, info, known](JobControl& control) -> JobOutcome {
        EngineFailure failure;
        if (device.isEmpty()) {
            failure.set(EngineError::DiscUnreadable, QStringLiteral("There is no such drive"));
            return {JobOutcome::Failed, failure};
        }
        if (!known) {
            failure.set(EngineError::DiscUnreadable, QStringLiteral("There is no track %1 on the disc in %2").arg(track).arg(device));
            return {JobOutcome::Failed, failure};
        }
        if (!info.audio) {
            failure.set(EngineError::DiscUnreadable, QStringLiteral("Track %1 is a data track, not audio").arg(track));
            return {JobOutcome::Failed, failure};
        }
        if (!CheckDestination(properties.DestinationFile, QString(), failure))
            return {JobOutcome::Failed, failure};
        // info.number is the disc's own numbering, which can differ from the position used as
        // Track.
        std::unique_ptr<CdTrackSource> source = CdTrackSource::open(device, info.number, info.firstSector, info.sectors, failure);
        if (!source)
            return {JobOutcome::Failed, failure};
        return Transcode(*source, properties, TagSet{}, control);
    };
    StartEngineJob(m_job->thread, this, std::move(body));
}

void CdRipEngine::Stop() { m_job->thread.requestStop(); }

bool CdRipEngine::OpenTray()
{
    const QStringList drives = Drives();
    // Cue-file entries and out-of-range indices have no tray to move.
    if (DriveIndex < 0 || DriveIndex >= drives.size() || drives.at(DriveIndex).endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive))
        return false;
    return cdio_eject_media_drive(QFile::encodeName(drives.at(DriveIndex)).constData()) == DRIVER_OP_SUCCESS;
}

bool CdRipEngine::CloseTray()
{
    const QStringList drives = Drives();
    if (DriveIndex < 0 || DriveIndex >= drives.size() || drives.at(DriveIndex).endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive))
        return false;
    driver_id_t driver = DRIVER_DEVICE;
    return cdio_close_tray(QFile::encodeName(drives.at(DriveIndex)).constData(), &driver) == DRIVER_OP_SUCCESS;
}

void CdRipEngine::Close()
{
    // Waits for a running rip to stop before dropping the disc description.
    m_job->thread.stopAndWait();
    m_disc.reset();
}

bool CdRipEngine::IsBusy() const { return m_job->thread.busy(); }

QStringList CdRipEngine::WmaCodecs() const { return WmaCodecNames(); }

QStringList CdRipEngine::WmaFormats(int codecIndex) const { return WmaFormatTexts(codecIndex); }
