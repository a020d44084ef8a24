/*
 * Implements the formats, info and convert sub-commands on a ConversionEngine. formats lists the
 * five target formats with their codes, then asks the engine for the WMA codecs and each codec's
 * formats, whose indexes are what --codec and --format take. info opens a file and prints its
 * duration. convert settles the format from --to or DEST's extension, layers command-line options
 * over the stored presets and runs one conversion through RunEngineJob.
 */
#include "CliOutput.h"
#include "Commands.h"
#include "EngineCommandsCommon.h"

#include "engines/ConversionEngine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// info's exit code for a file the engine cannot open, apart from usage errors (64).
constexpr int ExitUnreadable = 2;

bool parse(QCommandLineParser& parser, const QStringList& arguments, const QString& command)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The first word stands for the program name, which QCommandLineParser skips when collecting
    // options and positional arguments.
    if (!parser.parse(QStringList{QStringLiteral("tremolux-cli ") + command} + arguments)) {
        PrintErr(QStringLiteral("tremolux-cli %1: %2").arg(command, parser.errorText()));
        return false;
    }
    return true;
}

} // namespace

int RunFormatsCommand(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        PrintErr(QStringLiteral("usage: tremolux-cli formats"));
        return ExitUsage;
    }
    PrintOut(QStringLiteral("Target formats:"));
    const QStringList names{QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("WMA"), QStringLiteral("OGG"),
                            QStringLiteral("APE")};
    // Numbered from 1, so the numbers match the codes FormatCodeFromName gives.
    for (int i = 0; i < names.size(); ++i)
        PrintOut(QStringLiteral("  %1 %2").arg(i + 1).arg(names[i]));
    ConversionEngine engine;
    const QStringList codecs = engine.WmaCodecs();
    PrintOut(QStringLiteral("WMA codecs (--codec I) and their formats (--format J):"));
    // Codec and format indexes count from 0, unlike the format codes.
    for (int c = 0; c < codecs.size(); ++c) {
        PrintOut(QStringLiteral("  codec %1: %2").arg(c).arg(codecs[c]));
        const QStringList formats = engine.WmaFormats(c);
        for (int f = 0; f < formats.size(); ++f)
            PrintOut(QStringLiteral("    format %1: %2").arg(f).arg(formats[f]));
    }
    return 0;
}

int RunInfoCommand(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        PrintErr(QStringLiteral("usage: tremolux-cli info FILE"));
        return ExitUsage;
    }
    ConversionEngine engine;
    // Any nonzero code from OpenSource counts as unreadable and is printed with the message.
    if (const int code = engine.OpenSource(arguments.at(0)); code != 0) {
        PrintErr(QStringLiteral("tremolux-cli info: cannot read %1 as audio (%2)").arg(arguments.at(0)).arg(code));
        return ExitUnreadable;
    }
    PrintOut(QStringLiteral("duration_ms=%1").arg(engine.Duration()));
    return 0;
}

int RunConvertCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    AddFormatOptions(parser);
    parser.addPositionalArgument(QStringLiteral("SRC"), QStringLiteral("The file to convert."));
    parser.addPositionalArgument(QStringLiteral("DEST"), QStringLiteral("The file to write."));
    const QString usage = QStringLiteral("usage: tremolux-cli convert SRC DEST --to wav|mp3|wma|ogg|ape\n") + FormatOptionsHelp()
                        + QStringLiteral("\nWithout --to, the extension of DEST names the format.");
    if (!parse(parser, arguments, QStringLiteral("convert")) || parser.positionalArguments().size() != 2) {
        PrintErr(usage);
        return ExitUsage;
    }
    const QString source = parser.positionalArguments().at(0);
    const QString destination = parser.positionalArguments().at(1);
    // Without --to the destination's extension names the format.
    const QString formatName = parser.isSet(QStringLiteral("to")) ? parser.value(QStringLiteral("to")) : QFileInfo(destination).suffix();
    // For DEST "song.MP3" without --to, the suffix "MP3" gives code 2. A destination without an
    // extension gives an empty name and so 0.
    const int format = FormatCodeFromName(formatName);
    if (format == 0) {
        PrintErr(QStringLiteral("tremolux-cli convert: --to takes wav, mp3, wma, ogg or ape\n") + usage);
        return ExitUsage;
    }

    ConversionEngine engine;
    TagChoice tags;
    // Presets go in first, options on top, and then the tag choice is copied field by field into
    // the engine.
    LoadPresetSettings(format, engine, tags);
    QString error;
    if (!ApplyFormatOptions(parser, format, engine, tags, error)) {
        PrintErr(QStringLiteral("tremolux-cli convert: ") + error);
        return ExitUsage;
    }
    engine.SourceFile = source;
    engine.DestinationFile = destination;
    engine.CopySourceTags = tags.copySource;
    engine.TagTitle = tags.title;
    engine.TagArtist = tags.artist;
    engine.TagAlbum = tags.album;
    engine.TagTrack = tags.track;
    engine.TagYear = tags.year;
    engine.TagGenre = tags.genre;
    engine.TagComment = tags.comment;

    // Blocked before Convert starts, so the engine's threads inherit the mask and the watcher
    // receives the signal.
    BlockInterrupts();
    bool interrupted = false;
    // The job's result (0, 1 or 130) becomes the process exit code.
    return RunEngineJob(engine, &ConversionEngine::Convert, QStringLiteral("Converting... "), interrupted);
}
