/*
 * Encodes planar float PCM to Ogg Vorbis through libvorbis, keeping all codec and Ogg stream state
 * in a heap State that open() creates. open() initialises the encoder and writes the header
 * packets. write() feeds chunks to analyse(), which turns finished blocks into packets and writes
 * out full pages. finish() ends the stream and flushes the last page. File errors come from
 * FileWriter into the encoder's failure.
 */
#include "VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

// The flags record which parts open() initialised, so the destructor clears only those, in reverse
// order of set-up.
struct VorbisEncoder::State
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool infoReady = false, dspReady = false, streamReady = false;

    ~State()
    {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        if (infoReady)
            vorbis_info_clear(&info);
    }
};

namespace {

// Returns libvorbis' status, zero on success. Bit rate mode gives only the nominal rate in bits
// per second, so 128 kbit/s becomes 128000, with the minimum and maximum left at -1.
int initInfo(vorbis_info* info, const VorbisEncoder::Settings& s)
{
    vorbis_info_init(info);
    if (s.byBitrate)
        return vorbis_encode_init(info, s.channels, s.sampleRate, -1, long(s.bitrate) * 1000, -1);
    return vorbis_encode_init_vbr(info, s.channels, s.sampleRate, VorbisEncoder::VorbisQuality(s.quality));
}

QString settingsText(const VorbisEncoder::Settings& s)
{
    return s.byBitrate ? QStringLiteral("%1 kbit/s, %2 Hz, %3 channels").arg(s.bitrate).arg(s.sampleRate).arg(s.channels)
                       : QStringLiteral("quality %1, %2 Hz, %3 channels").arg(s.quality).arg(s.sampleRate).arg(s.channels);
}

} // namespace

VorbisEncoder::VorbisEncoder(const Settings& settings) : m_settings(settings) {}
VorbisEncoder::~VorbisEncoder() = default;

float VorbisEncoder::VorbisQuality(int quality)
{
    // Maps 0..100 linearly onto -0.1..1.0, clamping out-of-range input: 0 gives -0.1, 50 gives
    // 0.45 and 100 gives 1.0.
    return -0.1f + 1.1f * float(std::clamp(quality, 0, 100)) / 100.0f;
}

bool VorbisEncoder::Check(const Settings& s, EngineFailure& failure)
{
    if (!s.byBitrate && (s.quality < 0 || s.quality > 100)) {
        failure.set(EngineError::UnsupportedSettings, QStringLiteral("The OGG quality must lie between 0 and 100"));
        return false;
    }
    // Tries the real set-up on a throwaway info and then clears it, so libvorbis itself judges the
    // rate, channels and quality or bit rate.
    vorbis_info info;
    const int r = initInfo(&info, s);
    vorbis_info_clear(&info);
    if (r != 0) {
        failure.set(EngineError::UnsupportedSettings, QStringLiteral("OGG Vorbis cannot be written with %1").arg(settingsText(s)));
        return false;
    }
    return true;
}

AudioFormat VorbisEncoder::inputFormat() const { return {m_settings.sampleRate, m_settings.channels, AV_SAMPLE_FMT_FLTP}; }

bool VorbisEncoder::open(const QString& path)
{
    m_state = std::make_unique<State>();
    State& st = *m_state;
    vorbis_comment_init(&st.comment);
    if (initInfo(&st.info, m_settings) != 0) {
        vorbis_info_clear(&st.info);
        m_failure.set(EngineError::UnsupportedSettings, QStringLiteral("OGG Vorbis cannot be written with %1").arg(settingsText(m_settings)));
        return false;
    }
    st.infoReady = true;
    vorbis_analysis_init(&st.dsp, &st.info);
    vorbis_block_init(&st.dsp, &st.block);
    st.dspReady = true;
    // The Ogg serial number is random, and the mask keeps the top bit clear so the int stays
    // non-negative.
    ogg_stream_init(&st.stream, int(QRandomGenerator::global()->generate() & 0x7FFFFFFF));
    st.streamReady = true;
    if (!m_file.open(path, m_failure))
        return false;

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&st.dsp, &st.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&st.stream, &id);
    ogg_stream_packetin(&st.stream, &comments);
    ogg_stream_packetin(&st.stream, &codebooks);
    // The headers end on a page of their own, as the Ogg Vorbis mapping asks.
    return writePages(true);
}

bool VorbisEncoder::writePages(bool flush)
{
    State& st = *m_state;
    ogg_page page;
    // Without flush only full pages come out and partial data waits for more packets; with flush
    // everything queued is forced into pages.
    while (flush ? ogg_stream_flush(&st.stream, &page) : ogg_stream_pageout(&st.stream, &page)) {
        if (!m_file.write(page.header, std::size_t(page.header_len), m_failure)
            || !m_file.write(page.body, std::size_t(page.body_len), m_failure))
            return false;
    }
    return true;
}

bool VorbisEncoder::analyse(int frames)
{
    State& st = *m_state;
    if (vorbis_analysis_wrote(&st.dsp, frames) != 0) {
        m_failure.set(EngineError::EncoderFailure, QStringLiteral("The OGG Vorbis encoder failed"));
        return false;
    }
    while (vorbis_analysis_blockout(&st.dsp, &st.block) == 1) {
        vorbis_analysis(&st.block, nullptr);
        vorbis_bitrate_addblock(&st.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&st.dsp, &packet) == 1) {
            ogg_stream_packetin(&st.stream, &packet);
            if (!writePages(false))
                return false;
        }
    }
    return true;
}

bool VorbisEncoder::write(const PcmBlock& block)
{
    constexpr int Chunk = 4096;
    // Copies at most 4096 frames at a time into libvorbis' buffer, analysing each chunk before the
    // next: 10000 frames go as 4096, 4096 and 1808.
    for (int done = 0; done < block.frames; done += Chunk) {
        const int n = std::min(Chunk, block.frames - done);
        float** buffer = vorbis_analysis_buffer(&m_state->dsp, n);
        for (int c = 0; c < m_settings.channels; ++c)
            std::memcpy(buffer[c], reinterpret_cast<const float*>(block.planes[c]) + done, std::size_t(n) * sizeof(float));
        if (!analyse(n))
            return false;
    }
    return true;
}

bool VorbisEncoder::finish()
{
    // analyse(0) tells libvorbis the stream has ended so it emits its final packets, which the
    // flush writes before the file is closed.
    return analyse(0) && writePages(true) && m_file.close(m_failure);
}

void VorbisEncoder::abort() { m_file.abandon(); }
