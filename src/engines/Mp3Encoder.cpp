/*
 * Encodes PCM blocks into an MP3 file through LAME. configure builds and checks a LAME handle from
 * Settings. Check runs it once and drops the handle, while open runs it again to get the handle
 * that write and finish use. write grows a shared byte buffer, encodes each block into it, and
 * writeOut passes the bytes to the FileWriter. finish flushes LAME and overwrites the start of the
 * file with LAME's header frame before closing. The calls go open, then write any number of times,
 * then finish, or abort to give up the file.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cstdlib>

void Mp3Encoder::LameCloser::operator()(lame_global_struct* p) const { lame_close(p); }

Mp3Encoder::Mp3Encoder(const Settings& settings) : m_settings(settings) {}
Mp3Encoder::~Mp3Encoder() = default;

int Mp3Encoder::SupportedRate(int rate)
{
    // Picks the nearest listed rate. Because the comparison is strict and the list ascends, a tie
    // keeps the lower rate: 19025 gives 16000, not 22050. A rate of 96000 gives 48000.
    static constexpr std::array rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    int best = 44100;
    for (int r : rates)
        if (std::abs(r - rate) < std::abs(best - rate))
            best = r;
    return best;
}

std::unique_ptr<lame_global_struct, Mp3Encoder::LameCloser> Mp3Encoder::configure(const Settings& s, EngineFailure& failure)
{
    // The handle is owned from here on, so every early return closes it through LameCloser.
    std::unique_ptr<lame_global_struct, LameCloser> lame(lame_init());
    if (!lame) {
        failure.set(EngineError::EncoderFailure, QStringLiteral("The MP3 encoder could not start"));
        return nullptr;
    }
    lame_global_struct* g = lame.get();
    lame_set_in_samplerate(g, s.sampleRate);
    lame_set_out_samplerate(g, s.sampleRate);
    lame_set_num_channels(g, s.channels);
    lame_set_mode(g, s.channels == 1 ? MONO : JOINT_STEREO);
    // LAME writes no ID3 tag of its own; it only reserves the header frame enabled on the next
    // line.
    lame_set_write_id3tag_automatic(g, 0);
    lame_set_bWriteVbrTag(g, 1);
    if (s.vbr) {
        lame_set_VBR(g, vbr_default);
        lame_set_VBR_quality(g, float(s.vbrQuality));
        lame_set_VBR_max_bitrate_kbps(g, s.vbrMaxBitrate);
    } else {
        lame_set_VBR(g, vbr_off);
        lame_set_brate(g, s.bitrate);
    }
    // LAME checks the whole combination here and rejects it with a negative result. The message
    // shows the VBR ceiling or the CBR rate, whichever the settings use.
    if (lame_init_params(g) < 0) {
        failure.set(EngineError::UnsupportedSettings,
                    QStringLiteral("MP3 cannot be written with these settings (%1 kbit/s, %2 Hz, %3 channels)")
                        .arg(s.vbr ? s.vbrMaxBitrate : s.bitrate).arg(s.sampleRate).arg(s.channels));
        return nullptr;
    }
    return lame;
}

bool Mp3Encoder::Check(const Settings& s, EngineFailure& failure)
{
    // In VBR mode only the ceiling is checked against this table, and the CBR bitrate is ignored.
    // For example, 100 kbit/s is rejected before LAME is asked.
    static constexpr std::array bitrates{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};
    const int rate = s.vbr ? s.vbrMaxBitrate : s.bitrate;
    if (std::find(bitrates.begin(), bitrates.end(), rate) == bitrates.end()) {
        failure.set(EngineError::UnsupportedSettings, QStringLiteral("%1 kbit/s is not an MP3 bit rate").arg(rate));
        return false;
    }
    if (s.vbr && (s.vbrQuality < 0 || s.vbrQuality > 9)) {
        failure.set(EngineError::UnsupportedSettings, QStringLiteral("The MP3 quality must lie between 0 and 9"));
        return false;
    }
    // The configured handle is closed at once; only the outcome is kept.
    return configure(s, failure) != nullptr;
}

AudioFormat Mp3Encoder::inputFormat() const
{
    // The formats are planar to match write, which passes separate left and right planes.
    return {m_settings.sampleRate, m_settings.channels, m_settings.floatInput ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16P};
}

bool Mp3Encoder::open(const QString& path)
{
    m_lame = configure(m_settings, m_failure);
    if (!m_lame)
        return false;
    if (!m_file.open(path, m_failure))
        return false;
    // LAME reserves the first frame for its header; it is filled in by finish().
    return true;
}

bool Mp3Encoder::writeOut(int bytes)
{
    // A negative count is a LAME error code and is reported with its number. Zero is valid and
    // means LAME kept everything buffered.
    if (bytes < 0) {
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("The MP3 encoder failed (error %1)").arg(bytes));
        return false;
    }
    return m_file.write(m_buffer.data(), std::size_t(bytes), m_failure);
}

bool Mp3Encoder::write(const PcmBlock& block)
{
    // This is LAME's worst-case output size, 1.25 times the samples plus 7200 bytes. A block of
    // 1152 frames needs 1440 + 7200 = 8640 bytes. The buffer only grows.
    const std::size_t need = std::size_t(block.frames) * 5 / 4 + 7200;
    if (m_buffer.size() < need)
        m_buffer.resize(need);
    const uint8_t* left = block.planes[0];
    // Mono input gives its single plane as both channels.
    const uint8_t* right = m_settings.channels == 2 ? block.planes[1] : left;
    const int made = m_settings.floatInput
        ? lame_encode_buffer_ieee_float(m_lame.get(), reinterpret_cast<const float*>(left), reinterpret_cast<const float*>(right),
                                        block.frames, m_buffer.data(), int(m_buffer.size()))
        : lame_encode_buffer(m_lame.get(), reinterpret_cast<const short*>(left), reinterpret_cast<const short*>(right),
                             block.frames, m_buffer.data(), int(m_buffer.size()));
    return writeOut(made);
}

bool Mp3Encoder::finish()
{
    // The flush needs 7200 bytes even when write never ran and the buffer is still empty.
    if (m_buffer.size() < 7200)
        m_buffer.resize(7200);
    if (!writeOut(lame_encode_flush(m_lame.get(), m_buffer.data(), int(m_buffer.size()))))
        return false;
    // A call with no buffer returns the size the frame needs; the second call fills it. The frame
    // replaces the one LAME reserved at offset 0, and a size of 0 leaves the file as it is.
    std::vector<unsigned char> tag(lame_get_lametag_frame(m_lame.get(), nullptr, 0));
    if (!tag.empty()) {
        const std::size_t size = lame_get_lametag_frame(m_lame.get(), tag.data(), tag.size());
        if (size > 0 && !m_file.writeAt(0, tag.data(), size, m_failure))
            return false;
    }
    return m_file.close(m_failure);
}

void Mp3Encoder::abort() { m_file.abandon(); }
