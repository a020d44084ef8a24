/*
 * Runs a file conversion as a job on a JobThread. Convert() snapshots the properties and tags; the
 * job checks the destination, opens the decoder, picks the tags and hands all of it to Transcode.
 * OpenSource() separately measures a file's length on the calling thread, decoding it to the end
 * when the container gives no length.
 */
#include "ConversionEngine.h"

#include "AudioDecoder.h"
#include "JobThread.h"
#include "TempOutput.h"
#include "Transcode.h"
#include "WmaCatalogData.h"

#include <QMetaObject>


struct ConversionEngine::Job
{
    JobThread thread;
};

ConversionEngine::ConversionEngine(QObject* parent) : QObject(parent), m_job(std::make_unique<Job>()) {}

ConversionEngine::~ConversionEngine() { m_job->thread.stopAndWait(); }

void ConversionEngine::Convert()
{
    // Reported queued, so this Failed event arrives after Convert() has returned, like every event
    // of a real job.
    if (m_job->thread.busy()) {
        // The running job keeps going; this call gets its own final event.
        QMetaObject::invokeMethod(this, [this] { emit Failed(EngineError::Busy, QStringLiteral("A conversion is already running")); }, Qt::QueuedConnection);
        return;
    }
    // The job works on its own copies, so the properties may change while it runs.
    EncoderProperties properties = *this;
    const QString source = SourceFile;
    const bool copyTags = CopySourceTags;
    TagSet given{TagTitle, TagArtist, TagAlbum, TagTrack, TagYear, TagGenre, TagComment};

    auto body = [properties, source, copyTags, given](JobControl& control) -> JobOutcome {
        EngineFailure failure;
        if (!CheckDestination(properties.DestinationFile, source, failure))
            return {JobOutcome::Failed, failure};
        std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(source, failure);
        if (!decoder)
            return {JobOutcome::Failed, failure};
        // With copying on, the tags come from the source file and the decoder's metadata;
        // otherwise from the Tag* texts as they stood when Convert() was called.
        const TagSet tags = copyTags ? ReadSourceTags(source, decoder->metadata()) : given;
        return Transcode(*decoder, properties, tags, control);
    };
    StartEngineJob(m_job->thread, this, std::move(body));
}

void ConversionEngine::Stop() { m_job->thread.requestStop(); }

int ConversionEngine::OpenSource(const QString& path)
{
    // Reset first, so a failed open leaves Duration() at 0.
    m_duration = 0;
    EngineFailure failure;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, failure);
    if (!decoder)
        return failure.code;
    m_duration = decoder->durationMs();
    if (m_duration <= 0) {
        // The container does not tell its length: count the samples.
        qint64 frames = 0;
        PcmBlock block;
        while (decoder->read(block))
            frames += block.frames;
        if (decoder->failure().failed())
            return decoder->failure().code;
        // Example: 441000 frames at 44100 Hz give 10000 ms.
        m_duration = frames * 1000 / decoder->format().sampleRate;
    }
    return 0;
}

qint64 ConversionEngine::Duration() const { return m_duration; }

QStringList ConversionEngine::WmaCodecs() const { return WmaCodecNames(); }

QStringList ConversionEngine::WmaFormats(int codecIndex) const { return WmaFormatTexts(codecIndex); }

void ConversionEngine::Close()
{
    // Waits for the job's thread to end, so no job is running once Close() returns.
    m_job->thread.stopAndWait();
    m_duration = 0;
}

bool ConversionEngine::IsBusy() const { return m_job->thread.busy(); }
