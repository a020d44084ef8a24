/*
 * Runs one conversion job. It builds the encoder for the source's format and opens it on a
 * temporary file beside the destination. It then pumps source blocks through the sample converter
 * into the encoder, flushes the converter, finishes the encoder, writes the tags and commits the
 * file. Failures between opening and finishing call abort() before returning, and the TempOutput
 * destructor removes the uncommitted file on any return.
 */
#include "Transcode.h"

#include "EncoderFactory.h"
#include "SampleConverter.h"
#include "TempOutput.h"

namespace {

JobOutcome failed(const EngineFailure& f) { return {JobOutcome::Failed, f}; }

} // namespace

JobOutcome Transcode(PcmSource& source, const EncoderProperties& properties, const TagSet& tags, JobControl& control)
{
    EngineFailure failure;
    std::unique_ptr<AudioEncoder> encoder = CreateEncoder(properties, source.format(), source.sourceBits(), failure);
    if (!encoder)
        return failed(failure);
    TempOutput output;
    if (!output.create(properties.DestinationFile, failure))
        return failed(failure);
    if (!encoder->open(output.path())) {
        encoder->abort();
        return failed(encoder->failure());
    }
    SampleConverter converter(encoder->inputFormat());
    PcmBlock in, out;
    while (source.read(in)) {
        if (control.stopRequested()) {
            encoder->abort();
            return {JobOutcome::Stopped, {}};
        }
        if (!converter.convert(in, out)) {
            encoder->abort();
            return failed(converter.failure());
        }
        if (out.frames > 0 && !encoder->write(out)) {
            encoder->abort();
            return failed(encoder->failure());
        }
        // Progress is scaled to 99% so that it reaches full only after flushing, tagging and
        // committing: half the source read reports 0.495.
        control.progress(source.progress() * 0.99);
    }
    if (source.failure().failed()) {
        encoder->abort();
        return failed(source.failure());
    }
    if (control.stopRequested()) {
        encoder->abort();
        return {JobOutcome::Stopped, {}};
    }
    if (!converter.flush(out)) {
        encoder->abort();
        return failed(converter.failure());
    }
    if ((out.frames > 0 && !encoder->write(out)) || !encoder->finish()) {
        encoder->abort();
        return failed(encoder->failure());
    }
    if (!WriteTags(output.path(), properties.OutputFormat, tags, failure) || !output.commit(failure))
        return failed(failure);
    return {JobOutcome::Done, {}};
}
