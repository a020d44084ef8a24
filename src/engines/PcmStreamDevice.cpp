/*
 * Acts as a read-only sequential device that decodes only when readData has used up its pending
 * bytes. Each decoded block is converted to the output format and its first plane is appended to
 * m_pending, and m_readAt marks how much of it has been handed out. Once the decoder stops or
 * conversion fails, m_ended stays set until discardPending.
 */
#include "PcmStreamDevice.h"

#include <algorithm>
#include <cstring>

PcmStreamDevice::PcmStreamDevice(AudioDecoder& decoder, const AudioFormat& output, QObject* parent)
    : QIODevice(parent), m_decoder(decoder), m_converter(output),
      m_bytesPerFrame(output.channels * av_get_bytes_per_sample(output.sampleFormat))
{
}

void PcmStreamDevice::discardPending()
{
    m_pending.clear();
    m_readAt = 0;
    m_ended = false;
}

qint64 PcmStreamDevice::bytesAvailable() const
{
    // While decoding may go on, 16384 extra bytes are claimed, so readers keep asking even when
    // nothing is queued.
    return (m_pending.size() - m_readAt) + (m_ended ? 0 : 16384) + QIODevice::bytesAvailable();
}

bool PcmStreamDevice::decodeMore()
{
    if (m_ended)
        return false;
    PcmBlock in, out;
    while (m_decoder.read(in)) {
        if (!m_converter.convert(in, out))
            break;
        // A conversion can give zero frames while the resampler holds input back, so decoding goes
        // on until bytes appear.
        if (out.frames > 0) {
            m_pending.append(reinterpret_cast<const char*>(out.planes[0]), qsizetype(out.frames) * m_bytesPerFrame);
            return true;
        }
    }
    m_ended = true;
    return false;
}

qint64 PcmStreamDevice::readData(char* data, qint64 maxSize)
{
    qint64 given = 0;
    while (given < maxSize) {
        if (m_readAt >= m_pending.size()) {
            m_pending.clear();
            m_readAt = 0;
            if (!decodeMore())
                break;
        }
        const qint64 n = std::min<qint64>(maxSize - given, m_pending.size() - m_readAt);
        std::memcpy(data + given, m_pending.constData() + m_readAt, std::size_t(n));
        given += n;
        m_readAt += n;
    }
    return given;
}
