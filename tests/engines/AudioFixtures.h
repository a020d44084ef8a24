#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QObject;

// Small generated audio for the engine tests, and in-process checks of what the engines wrote.

// Writes a WAV of a chord with a little noise (deterministic), 8-, 16- or 24-bit PCM.
void WriteToneWav(const QString& path, double seconds, int rate = 44100, int channels = 2, int bits = 16);
// The bytes of the data chunk of a WAV file (empty when it is none).
QByteArray WavData(const QString& path);
// The whole file as bytes (empty when missing).
QByteArray FileBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// What libavformat/libavcodec make of a file, the way ffprobe would show it.
struct Probe
{
    bool ok = false;
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double durationMs = 0;  // as the container declares it
    double decodedMs = 0;   // samples actually decoded
    int frameSize = 0;      // samples per codec frame
    int bits = 0;           // bits per sample of lossless codecs
};
Probe ProbeFile(const QString& path);

// Files in a folder, hidden ones too (a partial output would be hidden).
QStringList FolderEntries(const QString& folder);

// The events one job of an engine produced, in order.
struct JobEvents
{
    std::vector<int> progress;
    QStringList finals; // "Done", "Stopped", "Failed"
    int code = 0;
    QString description;
    bool eventBeforeStartReturned = false;
    bool timedOut = false;
};

// RunJob (JobRunner.h) starts a job and collects these until its final event.
