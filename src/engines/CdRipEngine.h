#pragma once

#include "EncoderProperties.h"

#include "settings/OptionsControls.h" // WmaCatalog

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Rips one track of an audio CD (or of a BIN/CUE image) into a file of one of the target
// formats. Choose a drive with OpenDrive, set DriveIndex, Track and the encoder properties,
// then call Rip(); it returns at once and the job runs on a worker thread. Events arrive queued
// on the owner's thread: any number of Progress (0..100, rising), then exactly one of Done,
// Stopped or Failed. Real drives are read through cdparanoia's verified reading. The output
// appears under DestinationFile only when the track was ripped completely.
class CdRipEngine : public QObject, public EncoderProperties, public WmaCatalog
{
    Q_OBJECT
public:
    explicit CdRipEngine(QObject* parent = nullptr);
    ~CdRipEngine() override;

    // Drive names, position = drive index: the paths listed in TREMOLUX_CD_DEVICES (device
    // nodes or .cue files, separated by ':' or ';') when it is set, else the detected drives.
    QStringList Drives() const;
    // Adds a device or .cue path to the end of the drive list (once) and gives its index.
    int UseDrive(const QString& path);
    // Reads the table of contents of the disc in that drive; false when no disc could be read.
    bool OpenDrive(int driveIndex);
    // Why the last OpenDrive failed: 0 when it did not, EngineError::NoDisc (91) when the drive
    // answered without a disc, EngineError::DiscUnreadable when it could not be opened.
    int OpenDriveError() const { return m_openError; }
    bool HasAudioTracks() const;
    int TrackCount() const;
    // For tracks 1 .. TrackCount: the length as "mm:ss", and whether the track holds audio.
    QString TrackLengthText(int track) const;
    bool IsAudioTrack(int track) const;
    // Length of a track in milliseconds (0 when there is no such track).
    qint64 TrackLength(int track) const;

    // The drive and track (from 1) the next Rip reads.
    int DriveIndex = 0;
    int Track = 1;
    // For WAV output: true keeps the disc's own 44100 Hz, 16-bit stereo samples and ignores
    // WavSampleRate, WavBitsPerSample and WavChannels; false uses them.
    bool WavOption = false;

    void Rip();
    void Stop();
    bool OpenTray();
    bool CloseTray();
    // Releases the drive (a running job is stopped first).
    void Close();
    bool IsBusy() const;

    QStringList WmaCodecs() const override;
    QStringList WmaFormats(int codecIndex) const override;

signals:
    void Progress(int percent);
    void Done();
    void Stopped();
    void Failed(int code, const QString& description);

private:
    struct Disc;
    struct Job;
    std::unique_ptr<Disc> m_disc;
    std::unique_ptr<Job> m_job;
    QStringList m_extraDrives;
    int m_openError = 0;
};
