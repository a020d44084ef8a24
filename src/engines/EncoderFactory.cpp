/*
 * Maps an output format code to its file extension and to a configured encoder. CreateEncoder
 * checks the chosen format's settings, fits sample rate and channel count to the source where the
 * format allows it, and returns null with an UnsupportedSettings or FormatUnavailable failure when
 * it cannot build the encoder.
 */
#include "EncoderFactory.h"

#include "ApeFileEncoder.h"
#include "Mp3Encoder.h"
#include "VorbisEncoder.h"
#include "WavEncoder.h"
#include "WmaCatalogData.h"
#include "WmaEncoder.h"

#include <algorithm>

namespace {

// Fills in the failure and returns null, so each refusal below is a single return.
std::unique_ptr<AudioEncoder> unsupported(EngineFailure& failure, const QString& text)
{
    failure.set(EngineError::UnsupportedSettings, text);
    return nullptr;
}

} // namespace

QString OutputExtension(int outputFormat)
{
    switch (outputFormat) {
    case OutputFormatCode::Wav: return QStringLiteral(".wav");
    case OutputFormatCode::Mp3: return QStringLiteral(".mp3");
    case OutputFormatCode::Wma: return QStringLiteral(".wma");
    case OutputFormatCode::Ogg: return QStringLiteral(".ogg");
    case OutputFormatCode::Ape: return QStringLiteral(".ape");
    default: return {};
    }
}

std::unique_ptr<AudioEncoder> CreateEncoder(const EncoderProperties& p, const AudioFormat& source, int sourceBits,
                                            EngineFailure& failure)
{
    // Example: a 6-channel source gives 2, and mono stays 1. WAV and WMA take their channel count
    // from their own settings instead.
    const int channels = std::min(source.channels, 2);
    switch (p.OutputFormat) {
    case OutputFormatCode::Wav:
        // WAV ignores the source's format: rate, bits and channels come only from the properties,
        // within the ranges checked here.
        if (p.WavSampleRate < 1000 || p.WavSampleRate > 384000)
            return unsupported(failure, QStringLiteral("%1 Hz is not a WAV sample rate").arg(p.WavSampleRate));
        if (p.WavBitsPerSample != 8 && p.WavBitsPerSample != 16)
            return unsupported(failure, QStringLiteral("WAV files are written with 8 or 16 bits per sample, not %1").arg(p.WavBitsPerSample));
        if (p.WavChannels != 1 && p.WavChannels != 2)
            return unsupported(failure, QStringLiteral("WAV files are written with 1 or 2 channels, not %1").arg(p.WavChannels));
        return std::make_unique<WavEncoder>(p.WavSampleRate, p.WavBitsPerSample, p.WavChannels);

    case OutputFormatCode::Mp3: {
        if (p.Mp3Quality < 0 || p.Mp3Quality > 9)
            return unsupported(failure, QStringLiteral("The MP3 quality must lie between 0 and 9, not %1").arg(p.Mp3Quality));
        Mp3Encoder::Settings s;
        // The source rate is replaced by one MP3 can carry, as chosen by Mp3Encoder.
        s.sampleRate = Mp3Encoder::SupportedRate(source.sampleRate);
        s.channels = channels;
        s.vbr = p.Mp3Vbr;
        s.bitrate = p.Mp3Bitrate;
        s.vbrQuality = p.Mp3Quality;
        s.vbrMaxBitrate = p.Mp3VbrBitrate;
        // Sources deeper than 16 bits are handed on as float samples.
        s.floatInput = sourceBits > 16;
        // Mp3Encoder checks the whole combination and fills in the failure itself.
        if (!Mp3Encoder::Check(s, failure))
            return nullptr;
        return std::make_unique<Mp3Encoder>(s);
    }

    case OutputFormatCode::Wma: {
        const auto& codecs = WmaCodecList();
        // Both indices address WmaCodecList(); the chosen format fixes bit rate, sample rate and
        // channels whatever the source holds.
        if (p.WmaCodecIndex < 0 || p.WmaCodecIndex >= int(codecs.size()))
            return unsupported(failure, QStringLiteral("There is no WMA codec number %1").arg(p.WmaCodecIndex));
        const WmaCodec& codec = codecs[std::size_t(p.WmaCodecIndex)];
        if (p.WmaFormatIndex < 0 || p.WmaFormatIndex >= int(codec.formats.size()))
            return unsupported(failure, QStringLiteral("%1 has no format number %2").arg(codec.name).arg(p.WmaFormatIndex));
        const WmaFormat& f = codec.formats[std::size_t(p.WmaFormatIndex)];
        return std::make_unique<WmaEncoder>(codec.encoder, f.bitrate, f.sampleRate, f.channels);
    }

    case OutputFormatCode::Ogg: {
        VorbisEncoder::Settings s;
        // Example: a 96000 Hz or 8000 Hz source keeps its rate; a 4000 Hz one is encoded at 44100.
        s.sampleRate = source.sampleRate >= 8000 && source.sampleRate <= 192000 ? source.sampleRate : 44100;
        s.channels = channels;
        // OggMode 2 selects a nominal bit rate; every other value selects quality.
        s.byBitrate = p.OggMode == 2;
        s.quality = p.OggQuality;
        s.bitrate = p.OggBitrate;
        if (!VorbisEncoder::Check(s, failure))
            return nullptr;
        return std::make_unique<VorbisEncoder>(s);
    }

    case OutputFormatCode::Ape:
        if (p.ApeLevel < 0 || p.ApeLevel > 4)
            return unsupported(failure, QStringLiteral("The APE level must lie between 0 and 4, not %1").arg(p.ApeLevel));
        // A valid level on a build without APE gives FormatUnavailable rather than
        // UnsupportedSettings.
        if (!ApeFileEncoder::Available()) {
            failure.set(EngineError::FormatUnavailable, QStringLiteral("This build of Tremolux cannot write APE files yet"));
            return nullptr;
        }
        // APE keeps the source's own rate and bit depth.
        return std::make_unique<ApeFileEncoder>(source.sampleRate, channels, sourceBits, p.ApeLevel);

    default:
        // Reached for any code outside 1 to 5, including 0.
        return unsupported(failure, QStringLiteral("%1 is not a target format code (1 to 5)").arg(p.OutputFormat));
    }
}
