/*
 * Builds, once and on first use, the list of WMA encoders present in the linked FFmpeg. For each
 * it records the bit rate, sample rate and channel combinations it really opens, found by
 * test-opening an encoder context for every candidate. The list feeds the names and format texts
 * used in selection lists. An encoder missing from FFmpeg, or one that accepts no candidate, is
 * left out.
 */
#include "WmaCatalogData.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <array>

namespace {

struct Candidate
{
    int bitrate, rate, channels;
};

// The usual WMA profiles, the everyday one first; only those the encoder opens are listed.
constexpr std::array candidates{
    Candidate{128, 44100, 2}, Candidate{192, 48000, 2}, Candidate{192, 44100, 2}, Candidate{160, 48000, 2},
    Candidate{160, 44100, 2}, Candidate{128, 48000, 2}, Candidate{96, 48000, 2},  Candidate{96, 44100, 2},
    Candidate{80, 44100, 2},  Candidate{64, 48000, 2},  Candidate{64, 44100, 2},  Candidate{48, 44100, 2},
    Candidate{48, 32000, 2},  Candidate{40, 32000, 2},  Candidate{32, 44100, 2},  Candidate{32, 32000, 2},
    Candidate{32, 22050, 2},  Candidate{64, 44100, 1},  Candidate{48, 44100, 1},  Candidate{32, 44100, 1},
    Candidate{32, 22050, 1},  Candidate{24, 22050, 1},  Candidate{24, 16000, 1},
};

// Opens a throwaway codec context with the candidate's settings and planar float samples. The
// success of avcodec_open2 is the only test, and the context is freed either way.
bool accepts(const AVCodec* codec, const Candidate& c)
{
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return false;
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = c.rate;
    ctx->bit_rate = c.bitrate * 1000LL;
    av_channel_layout_default(&ctx->ch_layout, c.channels);
    const bool ok = avcodec_open2(ctx, codec, nullptr) >= 0;
    avcodec_free_context(&ctx);
    return ok;
}

std::vector<WmaCodec> build()
{
    std::vector<WmaCodec> list;
    struct Known
    {
        const char* encoder;
        const char* name;
    };
    for (const Known k : {Known{"wmav2", "Windows Media Audio 2"}, Known{"wmav1", "Windows Media Audio 1"}}) {
        const AVCodec* codec = avcodec_find_encoder_by_name(k.encoder);
        if (!codec)
            continue;
        WmaCodec entry{QString::fromLatin1(k.name), k.encoder, {}};
        for (const Candidate& c : candidates)
            if (accepts(codec, c))
                entry.formats.push_back({c.bitrate, c.rate, c.channels});
        if (!entry.formats.empty())
            list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

QString WmaFormat::text() const
{
    return QStringLiteral("%1 kbps, %2 kHz, %3")
        .arg(bitrate)
        .arg(sampleRate / 1000)
        .arg(channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

const std::vector<WmaCodec>& WmaCodecList()
{
    // The function-local static is built on the first call and initialised once even under
    // concurrent calls; later calls reuse it.
    static const std::vector<WmaCodec> list = build();
    return list;
}

QStringList WmaCodecNames()
{
    QStringList names;
    for (const WmaCodec& c : WmaCodecList())
        names << c.name;
    return names;
}

QStringList WmaFormatTexts(int codecIndex)
{
    QStringList texts;
    const auto& list = WmaCodecList();
    // An index outside the list yields an empty list instead of failing.
    if (codecIndex >= 0 && codecIndex < int(list.size()))
        for (const WmaFormat& f : list[std::size_t(codecIndex)].formats)
            texts << f.text();
    return texts;
}
