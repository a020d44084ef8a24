/*
 * Holds what the convert and rip commands share: mapping format names to codes, loading stored
 * presets into an EncoderProperties and a TagChoice, declaring and applying the format and tag
 * options, and turning SIGINT and SIGTERM into a stop request. The intended order is
 * LoadPresetSettings, then ApplyFormatOptions on top of it, then BlockInterrupts before any engine
 * thread starts. After that, an InterruptWatcher reads the blocked signals through a signalfd
 * while the job's event loop runs.
 */
#include "EngineCommandsCommon.h"

#include "CliOutput.h"

#include "engines/ConversionEngine.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"

#include <QCommandLineParser>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// BlockInterrupts and InterruptWatcher both use this one set, so the signals blocked are exactly
// the ones signalfd reads.
sigset_t interruptSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// An absent option succeeds and leaves out unchanged, so the preset survives. A present value that
// is not a number fails with error naming the option, and out is still left unchanged.
bool toInt(const QCommandLineParser& p, const char* name, int& out, QString& error)
{
    if (!p.isSet(QLatin1String(name)))
        return true;
    bool ok = false;
    const int v = p.value(QLatin1String(name)).toInt(&ok);
    if (!ok) {
        error = QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(QLatin1String(name), p.value(QLatin1String(name)));
        return false;
    }
    out = v;
    return true;
}

} // namespace

int FormatCodeFromName(const QString& name)
{
    const QStringList names{QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("ogg"),
                            QStringLiteral("ape")};
    // indexOf gives -1 for an unknown name, so adding 1 maps it to 0 and maps "wav".."ape" to
    // 1..5. toLower lets "MP3" match as well.
    return int(names.indexOf(name.toLower())) + 1;
}

void LoadPresetSettings(int outputFormat, EncoderProperties& p, TagChoice& tags)
{
    // Only WMA needs the encoder lists, which take a moment to build (each format is tried).
    ConversionEngine catalog;
    OptionsControls controls(outputFormat == OutputFormatCode::Wma ? &catalog : nullptr);
    Options o;
    RegistryRoutines store;
    GetOptions(store, controls, o, nullptr);

    p.OutputFormat = outputFormat;
    // A stored value of zero or below keeps the existing EncoderProperties value instead of
    // replacing it; the same holds for each field guarded by > 0.
    if (o.cboBitrateWAV > 0)
        p.WavSampleRate = o.cboBitrateWAV;
    if (o.cboSamplesWAV > 0)
        p.WavBitsPerSample = o.cboSamplesWAV;
    // The stored channel choice counts from 0, so a stored 0 gives 1 channel and a stored 1 gives
    // 2.
    p.WavChannels = o.cboChannelsWAV + 1;
    if (o.cboMP3Bit > 0)
        p.Mp3Bitrate = o.cboMP3Bit;
    if (o.cboMP3VBRBit > 0)
        p.Mp3VbrBitrate = o.cboMP3VBRBit;
    p.Mp3Vbr = o.chkMP3VBR;
    p.Mp3Quality = o.cboQualityMP3;
    p.WmaCodecIndex = o.cboWMACodecs;
    p.WmaFormatIndex = o.cboWMAFormat;
    // A set optOggBit selects mode 2 (bitrate) and otherwise mode 1 (quality), the same modes
    // ApplyFormatOptions sets for --bitrate and --quality.
    p.OggMode = o.optOggBit ? 2 : 1;
    if (o.cboOggBitNom > 0)
        p.OggBitrate = o.cboOggBitNom;
    p.OggQuality = o.sldOggQual;
    p.ApeLevel = o.cboAPELevel;

    // Only the target format's copy-tags preset is used; WAV and any other code never copy source
    // tags.
    switch (outputFormat) {
    case OutputFormatCode::Mp3: tags.copySource = o.chkCopyTagsSourceMP3; break;
    case OutputFormatCode::Wma: tags.copySource = o.chkCopyTagsSourceWMA; break;
    case OutputFormatCode::Ogg: tags.copySource = o.chkCopyTagsSourceOGG; break;
    case OutputFormatCode::Ape: tags.copySource = o.chkCopyTagsSourceAPE; break;
    default: tags.copySource = false; break;
    }
    // The preset tag texts are taken whatever copySource says.
    tags.title = o.Tags.txtTagSong;
    tags.artist = o.Tags.txtTagArtist;
    tags.album = o.Tags.txtTagAlbum;
    tags.track = o.Tags.txtTagTrack;
    tags.year = o.Tags.txtTagYear;
    tags.genre = o.Tags.txtTagGenre;
    tags.comment = o.Tags.txtTagComment;
}

void AddFormatOptions(QCommandLineParser& parser)
{
    // Every option except --vbr and --copy-tags takes a value. Each parser gets the options of all
    // formats, but ApplyFormatOptions reads only those of the chosen format, so --rate with mp3
    // has no effect.
    const auto value = [&parser](const char* name, const char* help, const char* valueName) {
        parser.addOption({QLatin1String(name), QLatin1String(help), QLatin1String(valueName)});
    };
    value("to", "Target format: wav, mp3, wma, ogg or ape.", "FMT");
    value("rate", "WAV sample rate in Hz.", "HZ");
    value("bits", "WAV bits per sample: 8 or 16.", "BITS");
    value("channels", "WAV channels: 1 or 2.", "N");
    value("bitrate", "MP3 constant bit rate, or OGG nominal bit rate, in kbit/s.", "KBPS");
    parser.addOption({QStringLiteral("vbr"), QStringLiteral("MP3 with variable bit rate.")});
    value("vbr-max", "MP3 highest variable bit rate in kbit/s.", "KBPS");
    value("quality", "MP3 quality 0 (best) to 8, or OGG quality 0 to 100.", "Q");
    value("codec", "WMA codec index (see formats).", "I");
    value("format", "WMA format index (see formats).", "J");
    value("level", "APE compression level 0 (fast) to 4.", "L");
    parser.addOption({QStringLiteral("copy-tags"), QStringLiteral("Copy the source's tags.")});
    value("title", "Title tag.", "T");
    value("artist", "Artist tag.", "A");
    value("album", "Album tag.", "B");
    value("track", "Track number tag.", "N");
    value("year", "Year tag.", "Y");
    value("genre", "Genre tag.", "G");
    value("comment", "Comment tag.", "C");
}

QString FormatOptionsHelp()
{
    // This help text is kept apart from the option declarations in AddFormatOptions, so a change
    // to one needs a matching change to the other.
    return QStringLiteral(
        "    [--rate HZ] [--bits 8|16] [--channels 1|2]                 (WAV)\n"
        "    [--bitrate KBPS] [--vbr] [--vbr-max KBPS] [--quality 0-8]  (MP3)\n"
        "    [--codec I] [--format J]                                   (WMA)\n"
        "    [--quality 0-100 | --bitrate KBPS]                         (OGG)\n"
        "    [--level 0-4]                                              (APE)\n"
        "    [--copy-tags | --title T --artist A --album B --track N --year Y --genre G --comment C]\n"
        "Unset options take the presets of the settings store.");
}

bool ApplyFormatOptions(const QCommandLineParser& parser, int format, EncoderProperties& p, TagChoice& tags, QString& error)
{
    // OutputFormat is set here as well, so the result holds even without LoadPresetSettings.
    p.OutputFormat = format;
    bool ok = true;
    switch (format) {
    case OutputFormatCode::Wav:
        // && stops at the first bad number, so error describes only that option.
        ok = toInt(parser, "rate", p.WavSampleRate, error) && toInt(parser, "bits", p.WavBitsPerSample, error)
          && toInt(parser, "channels", p.WavChannels, error);
        break;
    case OutputFormatCode::Mp3:
        // --vbr wins over --bitrate in choosing the mode. --bitrate alone switches to constant
        // rate, and with neither the preset mode stays. Either way, a --bitrate value lands in
        // Mp3Bitrate.
        if (parser.isSet(QStringLiteral("vbr")))
            p.Mp3Vbr = true;
        else if (parser.isSet(QStringLiteral("bitrate")))
            p.Mp3Vbr = false;
        ok = toInt(parser, "bitrate", p.Mp3Bitrate, error) && toInt(parser, "vbr-max", p.Mp3VbrBitrate, error)
          && toInt(parser, "quality", p.Mp3Quality, error);
        // The 0..8 range applies only to a --quality given on the command line; a preset value is
        // taken as stored.
        if (ok && parser.isSet(QStringLiteral("quality")) && (p.Mp3Quality < 0 || p.Mp3Quality > 8)) {
            error = QStringLiteral("--quality takes 0 to 8 for MP3");
            ok = false;
        }
        break;
    case OutputFormatCode::Wma:
        ok = toInt(parser, "codec", p.WmaCodecIndex, error) && toInt(parser, "format", p.WmaFormatIndex, error);
        break;
    case OutputFormatCode::Ogg:
        // Giving both is rejected before p is touched. With one of them, OggMode becomes 1 for
        // quality or 2 for bitrate; with neither, the preset mode stays.
        if (parser.isSet(QStringLiteral("quality")) && parser.isSet(QStringLiteral("bitrate"))) {
            error = QStringLiteral("OGG takes either --quality or --bitrate, not both");
            return false;
        }
        if (parser.isSet(QStringLiteral("quality")))
            p.OggMode = 1;
        if (parser.isSet(QStringLiteral("bitrate")))
            p.OggMode = 2;
        ok = toInt(parser, "quality", p.OggQuality, error) && toInt(parser, "bitrate", p.OggBitrate, error);
        break;
    case OutputFormatCode::Ape:
        ok = toInt(parser, "level", p.ApeLevel, error);
        break;
    default:
        // Reached for any code outside 1..5, including the 0 that an unknown name gives.
        error = QStringLiteral("--to takes wav, mp3, wma, ogg or ape");
        return false;
    }
    if (!ok)
        return false;

    struct TagOption
    {
        const char* name;
        QString TagChoice::*field;
    };
    // Each tag option is paired with a pointer to the TagChoice member it fills, so the presence
    // check and the copy walk the same seven entries.
    static constexpr TagOption tagOptions[] = {
        {"title", &TagChoice::title}, {"artist", &TagChoice::artist}, {"album", &TagChoice::album},
        {"track", &TagChoice::track}, {"year", &TagChoice::year},     {"genre", &TagChoice::genre},
        {"comment", &TagChoice::comment}};
    bool anyTag = false;
    for (const TagOption& t : tagOptions)
        anyTag = anyTag || parser.isSet(QLatin1String(t.name));
    // --copy-tags and tag texts exclude each other. With neither, the preset tags and copySource
    // are kept unchanged.
    if (anyTag && parser.isSet(QStringLiteral("copy-tags"))) {
        error = QStringLiteral("--copy-tags cannot be combined with tag texts");
        return false;
    }
    if (parser.isSet(QStringLiteral("copy-tags"))) {
        tags.copySource = true;
    } else if (anyTag) {
        // Tags given on the command line replace the preset texts as a whole.
        tags = TagChoice{};
        // TagChoice{} sets copySource to true by default, so it must be cleared after the reset.
        tags.copySource = false;
        // value() gives an empty string for an absent option, so --title alone leaves artist and
        // every other text empty.
        for (const TagOption& t : tagOptions)
            tags.*t.field = parser.value(QLatin1String(t.name));
    }
    return true;
}

void BlockInterrupts()
{
    const sigset_t set = interruptSignals();
    // The mask applies to the calling thread, and threads started afterwards inherit it; this is
    // why the call must come before an engine starts a thread.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt) : m_onInterrupt(std::move(onInterrupt))
{
    const sigset_t set = interruptSignals();
    // The descriptor is non-blocking so the drain loop below ends once no signal is queued. If
    // signalfd fails, no notifier is made and the watcher stays inert.
    m_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    // The notifier is also the connection's context, so destroying it removes the lambda before
    // the descriptor is closed.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        signalfd_siginfo info{};
        // Reads every queued signal so the descriptor stops being readable; otherwise the notifier
        // would fire again for the same signal.
        while (::read(m_fd, &info, sizeof info) == sizeof info)
            ;
        // The message prints only on the first interrupt, but onInterrupt runs on every one.
        if (!m_interrupted)
            PrintErr(QStringLiteral("Interrupted, stopping..."));
        m_interrupted = true;
        m_onInterrupt();
    });
}

InterruptWatcher::~InterruptWatcher()
{
    // The notifier is dropped first, so it never watches a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}
