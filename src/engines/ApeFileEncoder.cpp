/*
 * Writes APE files through the encoder in engines/ape when the build has it, and otherwise fails
 * open() with FormatUnavailable. The job opens it with a path, feeds interleaved blocks in
 * inputFormat() through write(), then calls finish() or abort(). Failures of the encoder are
 * turned into a recorded reason and a false return by fail().
 */
#include "ApeFileEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef TREMOLUX_HAVE_APE
#include "engines/ape/ApeEncoder.h"
#else
namespace ape {
// Gives ape::Encoder a complete type in builds without the APE encoder, so the unique_ptr member
// can still be reset and destroyed.
class Encoder
{
};
} // namespace ape
#endif

#include <cstring>

ApeFileEncoder::ApeFileEncoder(int sampleRate, int channels, int bitsPerSample, int level)
    : m_rate(sampleRate), m_channels(channels), m_bits(bitsPerSample > 16 ? 24 : 16), m_level(level)
{
}

ApeFileEncoder::~ApeFileEncoder() { abort(); }

bool ApeFileEncoder::Available()
{
#ifdef TREMOLUX_HAVE_APE
    return true;
#else
    return false;
#endif
}

AudioFormat ApeFileEncoder::inputFormat() const
{
    // 24-bit output asks for interleaved 32-bit samples, whose top three bytes write() keeps.
    return {m_rate, m_channels, m_bits == 24 ? AV_SAMPLE_FMT_S32 : AV_SAMPLE_FMT_S16};
}

bool ApeFileEncoder::fail()
{
#ifdef TREMOLUX_HAVE_APE
    const QString reason = m_encoder ? QString::fromStdString(m_encoder->errorText()) : QString();
    const QStorageInfo volume(QFileInfo(m_path).absolutePath());
    // With under 1 MiB free on the target's volume the failure is reported as a full disk rather
    // than as an encoder error, with the encoder's text appended.
    if (volume.isValid() && volume.bytesAvailable() < 1024 * 1024)
        m_failure.set(EngineError::DiskFull, QStringLiteral("Not enough disk space to write %1 (%2)").arg(m_path, reason));
    else
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("The APE encoder failed: %1").arg(reason));
#endif
    return false;
}

bool ApeFileEncoder::open(const QString& path)
{
    m_path = path;
#ifdef TREMOLUX_HAVE_APE
    m_encoder = std::make_unique<ape::Encoder>();
    ape::PcmFormat format;
    format.sampleRate = uint32_t(m_rate);
    format.bitsPerSample = uint16_t(m_bits);
    format.channels = uint16_t(m_channels);
    // The level index maps to the encoder's compression value: 0 gives 1000, 4 gives 5000.
    if (!m_encoder->open(QFile::encodeName(path).toStdString(), format, (m_level + 1) * 1000))
        return fail();
    return true;
#else
    m_failure.set(EngineError::FormatUnavailable, QStringLiteral("This build of Tremolux cannot write APE files yet"));
    return false;
#endif
}

bool ApeFileEncoder::write(const PcmBlock& block)
{
#ifdef TREMOLUX_HAVE_APE
    const std::size_t samples = std::size_t(block.frames) * std::size_t(m_channels);
    if (m_bits == 16)
        return m_encoder->write(block.planes[0], samples * 2) || fail();
    // 24-bit samples are the top three bytes of each 32-bit one, little-endian.
    m_packed.resize(samples * 3);
    const auto* in = reinterpret_cast<const int32_t*>(block.planes[0]);
    uint8_t* out = m_packed.data();
    for (std::size_t i = 0; i < samples; ++i) {
        // Dropping the low byte keeps the top 24 bits; e.g. 0x12345600 becomes 0x123456, written
        // as 56 34 12.
        const uint32_t v = uint32_t(in[i]) >> 8;
        *out++ = uint8_t(v);
        *out++ = uint8_t(v >> 8);
        *out++ = uint8_t(v >> 16);
    }
    return m_encoder->write(m_packed.data(), m_packed.size()) || fail();
#else
    (void)block;
    return false;
#endif
}

bool ApeFileEncoder::finish()
{
#ifdef TREMOLUX_HAVE_APE
    if (!m_encoder->finish())
        return fail();
    // Releasing the encoder after success makes the destructor's abort() do nothing, so the
    // completed file is left alone.
    m_encoder.reset();
    return true;
#else
    return false;
#endif
}

void ApeFileEncoder::abort()
{
#ifdef TREMOLUX_HAVE_APE
    if (m_encoder)
        m_encoder->abort();
#endif
    m_encoder.reset();
}
