#include "PlaybackEngine.h"

#include "AudioDecoder.h"
#include "PcmStreamDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int ReportIntervalMs = 100;
constexpr int FeedIntervalMs = 10;
constexpr qint64 BufferUs = 500000;

AudioFormat toAudioFormat(const QAudioFormat& f)
{
    AVSampleFormat sample = AV_SAMPLE_FMT_S16;
    switch (f.sampleFormat()) {
    case QAudioFormat::UInt8: sample = AV_SAMPLE_FMT_U8; break;
    case QAudioFormat::Int32: sample = AV_SAMPLE_FMT_S32; break;
    case QAudioFormat::Float: sample = AV_SAMPLE_FMT_FLT; break;
    default: break;
    }
    return {f.sampleRate(), f.channelCount(), sample};
}

} // namespace

struct PlaybackEngine::State
{
    QString path;
    std::unique_ptr<AudioDecoder> decoder;
    std::unique_ptr<PcmStreamDevice> device;
    std::unique_ptr<QAudioSink> sink;
    QIODevice* output = nullptr; // the sink's own buffer, written by the feed timer
    QTimer feed;
    QTimer reports;
    int volume = 100;
    bool positionReports = true;
    bool playing = false;
    qint64 base = 0;       // the file position where the output started, in milliseconds
    qint64 written = 0;    // bytes handed to the output since then
    QElapsedTimer clock;   // time since then
    int lastSecond = -1;
    QString error;

    // Play time of the audio handed to the output since it started.
    qint64 handedUs() const
    {
        const QAudioFormat f = sink->format();
        const qint64 perSecond = qint64(f.sampleRate()) * f.bytesPerFrame();
        return perSecond > 0 ? written * 1000000 / perSecond : 0;
    }

    void restartClock()
    {
        written = 0;
        clock.start();
    }

    // What the listener hears: the output's own count of played time where it keeps up,
    // otherwise the time passed, but never beyond what was handed to the output (sound
    // servers may report their progress in large steps).
    qint64 position() const
    {
        if (!sink)
            return base;
        const qint64 handedMs = handedUs() / 1000;
        const qint64 played = std::min(std::max(sink->processedUSecs() / 1000, clock.elapsed()), handedMs);
        const qint64 length = decoder ? decoder->durationMs() : 0;
        const qint64 at = base + played;
        return length > 0 ? std::min(at, length) : at;
    }
};

PlaybackEngine::PlaybackEngine(QObject* parent) : QObject(parent), m_state(std::make_unique<State>())
{
    m_state->reports.setInterval(ReportIntervalMs);
    m_state->feed.setInterval(FeedIntervalMs);
    connect(&m_state->feed, &QTimer::timeout, this, [this] { feedOutput(); });
    connect(&m_state->reports, &QTimer::timeout, this, [this] {
        State& s = *m_state;
        if (!s.playing || !s.positionReports)
            return;
        const qint64 at = s.position();
        emit position(at);
        const int second = int(at / 1000);
        if (second != s.lastSecond) {
            s.lastSecond = second;
            emit Time(second);
        }
    });
}

PlaybackEngine::~PlaybackEngine() { Close(); }

bool PlaybackEngine::Open(const QString& path)
{
    Close();
    EngineFailure failure;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, failure);
    if (!decoder) {
        m_state->error = failure.text;
        return false;
    }
    m_state->decoder = std::move(decoder);
    m_state->path = path;
    m_state->error.clear();
    return true;
}

int PlaybackEngine::Volume() const { return m_state->volume; }

void PlaybackEngine::setVolume(int volume)
{
    m_state->volume = std::clamp(volume, 0, 100);
    if (m_state->sink)
        m_state->sink->setVolume(m_state->volume / 100.0);
}

qint64 PlaybackEngine::Length() const { return m_state->decoder ? m_state->decoder->durationMs() : 0; }

bool PlaybackEngine::Play()
{
    State& s = *m_state;
    if (!s.decoder) {
        s.error = QStringLiteral("No file is open for playing");
        return false;
    }
    if (s.playing)
        return true;
    // Starting an output while no sound server answers can abort the process inside the
    // sound library, so the device list is asked first.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (QMediaDevices::audioOutputs().isEmpty() || output.isNull()) {
        s.error = QStringLiteral("There is no sound output device to play on");
        return false;
    }
    if (!s.sink) {
        const AudioFormat source = s.decoder->format();
        QAudioFormat format;
        format.setSampleRate(source.sampleRate);
        format.setChannelCount(std::min(source.channels, 2));
        format.setSampleFormat(QAudioFormat::Int16);
        if (!output.isFormatSupported(format))
            format = output.preferredFormat();
        s.device = std::make_unique<PcmStreamDevice>(*s.decoder, toAudioFormat(format));
        s.device->open(QIODevice::ReadOnly);
        s.sink = std::make_unique<QAudioSink>(output, format);
        s.sink->setVolume(s.volume / 100.0);
        // Room for half a second: sound servers (a null sink above all) may take their data
        // in large chunks, and a small buffer then runs dry between them.
        s.sink->setBufferSize(format.bytesForDuration(BufferUs));
    }
    s.output = s.sink->start();
    if (!s.output || s.sink->error() == QAudio::OpenError || s.sink->error() == QAudio::FatalError) {
        s.error = QStringLiteral("The sound output could not be opened");
        s.output = nullptr;
        s.sink.reset();
        return false;
    }
    s.playing = true;
    s.lastSecond = -1;
    s.restartClock();
    s.reports.start();
    s.feed.start();
    feedOutput();
    return true;
}

void PlaybackEngine::feedOutput()
{
    State& s = *m_state;
    if (!s.playing || !s.sink || !s.output)
        return;
    if (s.sink->state() == QAudio::StoppedState && s.sink->error() != QAudio::NoError) {
        // The output went away (the device was unplugged, the sound server ended).
        s.error = QStringLiteral("The sound output stopped");
        s.playing = false;
        s.feed.stop();
        s.reports.stop();
        return;
    }
    // Whole frames only, as much as the output has room for.
    const qsizetype frame = s.sink->format().bytesPerFrame();
    qsizetype room = s.sink->bytesFree();
    room -= room % std::max<qsizetype>(frame, 1);
    if (room > 0) {
        const QByteArray data = s.device->read(room);
        if (!data.isEmpty()) {
            s.written += s.output->write(data);
        } else if (s.device->ended()) {
            // Past the end the output gets silence until it is stopped: an output that runs dry
            // starts a drain in the sound library that may call back after the output is gone.
            const char zero = s.sink->format().sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
            s.output->write(QByteArray(room, zero));
        }
    }
    if (s.device->ended() && s.sink->processedUSecs() >= s.handedUs()) {
        // Everything was played: the file ends here.
        const qint64 length = Length();
        Stop();
        emit position(length);
        emit Time(int(length / 1000));
        emit Finished();
    }
}

void PlaybackEngine::Stop()
{
    State& s = *m_state;
    s.playing = false;
    s.reports.stop();
    s.feed.stop();
    if (s.sink)
        s.sink->stop();
    s.output = nullptr;
    if (s.decoder) {
        s.decoder->seek(0);
        if (s.device)
            s.device->discardPending();
    }
    s.base = 0;
}

bool PlaybackEngine::PositionReports() const { return m_state->positionReports; }

void PlaybackEngine::setPositionReports(bool on) { m_state->positionReports = on; }

bool PlaybackEngine::Seek(qint64 position)
{
    State& s = *m_state;
    s.positionReports = true;
    if (!s.decoder) {
        s.error = QStringLiteral("No file is open for playing");
        return false;
    }
    const qint64 target = std::clamp<qint64>(position, 0, std::max<qint64>(Length(), 0));
    const bool wasPlaying = s.playing;
    if (s.sink)
        s.sink->stop();
    s.output = nullptr;
    if (!s.decoder->seek(target)) {
        s.error = s.decoder->failure().text;
        return false;
    }
    if (s.device)
        s.device->discardPending();
    s.base = target;
    s.lastSecond = -1;
    if (wasPlaying && s.sink) {
        s.output = s.sink->start();
        s.restartClock();
        feedOutput();
    }
    return true;
}

void PlaybackEngine::Close()
{
    State& s = *m_state;
    s.playing = false;
    s.reports.stop();
    s.feed.stop();
    if (s.sink)
        s.sink->stop();
    s.output = nullptr;
    s.sink.reset();
    s.device.reset();
    s.decoder.reset();
    s.path.clear();
    s.base = 0;
}

bool PlaybackEngine::IsOpen() const { return m_state->decoder != nullptr; }

bool PlaybackEngine::IsPlaying() const { return m_state->playing; }

QString PlaybackEngine::ErrorText() const { return m_state->error; }
