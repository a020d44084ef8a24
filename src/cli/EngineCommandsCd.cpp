/*
 * Implements the cd and rip sub-commands on a CdRipEngine. Both open SOURCE through openSource,
 * which picks a drive index and stores it in DriveIndex only once OpenDrive succeeds. cd lists
 * every track with its length and kind. rip parses the shared format options over the stored
 * presets and picks tracks from --tracks, or every audio track without it. It then rips the tracks
 * one at a time through RunEngineJob, naming each output from the prefix, the track number and the
 * format's extension.
 */
#include "CliOutput.h"
#include "Commands.h"
#include "EngineCommandsCommon.h"

#include "engines/CdRipEngine.h"
#include "engines/EncoderFactory.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "1,3-5" -> 1, 3, 4, 5 within 1..count; empty on a malformed list.
QList<int> parseTracks(const QString& text, int count, QString& error)
{
    QList<int> tracks;
    // Each comma-separated part is one number or a from-to pair, with spaces allowed around them;
    // capture 2 is empty for a single number.
    const QRegularExpression item(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch()) {
            error = QStringLiteral("--tracks takes numbers and ranges such as 1,3-5, not \"%1\"").arg(text);
            return {};
        }
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        // Rejects 0, reversed ranges and tracks past the disc's count: for a count of 10, "3-5"
        // passes, while "5-3" and "9-12" fail. An overlong number makes toInt return 0, so it
        // fails here too.
        if (from < 1 || to < from || to > count) {
            error = QStringLiteral("the disc has tracks 1 to %1; \"%2\" is outside them").arg(count).arg(part.trimmed());
            return {};
        }
        // Duplicates are dropped but first-seen order is kept, so "3,1-3" gives 3, 1, 2. Every
        // accepted part adds at least one track, so success never returns an empty list.
        for (int t = from; t <= to; ++t)
            if (!tracks.contains(t))
                tracks << t;
    }
    return tracks;
}

bool openSource(CdRipEngine& engine, const QString& source, const QString& command)
{
    const int index = engine.UseDrive(source);
    if (!engine.OpenDrive(index)) {
        PrintErr(QStringLiteral("tremolux-cli %1: no disc could be read in %2").arg(command, source));
        return false;
    }
    // The index is stored only for a drive that opened.
    engine.DriveIndex = index;
    return true;
}

} // namespace

int RunCdCommand(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        PrintErr(QStringLiteral("usage: tremolux-cli cd SOURCE      (a drive such as /dev/sr0, or a .cue file)"));
        return ExitUsage;
    }
    CdRipEngine engine;
    if (!openSource(engine, arguments.at(0), QStringLiteral("cd")))
        return ExitFailed;
    // Tracks count from 1. Each line holds the number, the length text and Audio or Data.
    for (int t = 1; t <= engine.TrackCount(); ++t)
        PrintOut(QStringLiteral("%1 %2 %3")
                     .arg(t)
                     .arg(engine.TrackLengthText(t))
                     .arg(engine.IsAudioTrack(t) ? QStringLiteral("Audio") : QStringLiteral("Data")));
    return 0;
}

int RunRipCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddFormatOptions(parser);
    parser.addOption({QStringLiteral("prefix"), QStringLiteral("Output path before the track number."), QStringLiteral("PREFIX")});
    parser.addOption({QStringLiteral("tracks"), QStringLiteral("Tracks to rip, such as 1,3-5 (all audio tracks if not given)."),
                      QStringLiteral("LIST")});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("A drive such as /dev/sr0, or a .cue file."));
    const QString usage = QStringLiteral("usage: tremolux-cli rip SOURCE --to FMT --prefix PREFIX [--tracks 1,3-5]\n") + FormatOptionsHelp()
                        + QStringLiteral("\nTrack t is written to PREFIX followed by t and the format's extension.");
    // The first word stands for the program name, which QCommandLineParser skips. A missing
    // --prefix or --to, or a SOURCE count other than one, also leads to the usage text.
    if (!parser.parse(QStringList{QStringLiteral("tremolux-cli rip")} + arguments) || parser.positionalArguments().size() != 1
        || !parser.isSet(QStringLiteral("prefix")) || !parser.isSet(QStringLiteral("to"))) {
        // errorText is empty when parsing worked but a required part is missing, so only real
        // parser errors get the extra line.
        if (!parser.errorText().isEmpty())
            PrintErr(QStringLiteral("tremolux-cli rip: ") + parser.errorText());
        PrintErr(usage);
        return ExitUsage;
    }
    const int format = FormatCodeFromName(parser.value(QStringLiteral("to")));
    // FormatCodeFromName returns 0 for any name outside the five.
    if (format == 0) {
        PrintErr(QStringLiteral("tremolux-cli rip: --to takes wav, mp3, wma, ogg or ape"));
        return ExitUsage;
    }
    CdRipEngine engine;
    // Ripping writes no tags, so this tag choice is filled only to suit the shared helpers and is
    // then dropped.
    TagChoice unusedTags;
    // Presets go in first, so ApplyFormatOptions overrides only what the command line sets.
    LoadPresetSettings(format, engine, unusedTags);
    QString error;
    if (!ApplyFormatOptions(parser, format, engine, unusedTags, error)) {
        PrintErr(QStringLiteral("tremolux-cli rip: ") + error);
        return ExitUsage;
    }
    // The disc is opened only after the options are checked, so bad options exit with 64 without
    // touching the drive.
    if (!openSource(engine, parser.positionalArguments().at(0), QStringLiteral("rip")))
        return ExitFailed;

    QList<int> tracks;
    if (parser.isSet(QStringLiteral("tracks"))) {
        // Parsing needs the disc's track count, so it must come after openSource. An empty result
        // always comes with error set.
        tracks = parseTracks(parser.value(QStringLiteral("tracks")), engine.TrackCount(), error);
        if (tracks.isEmpty()) {
            PrintErr(QStringLiteral("tremolux-cli rip: ") + error);
            return ExitUsage;
        }
    } else {
        // Without --tracks, data tracks are skipped.
        for (int t = 1; t <= engine.TrackCount(); ++t)
            if (engine.IsAudioTrack(t))
                tracks << t;
    }

    // Signals are blocked before the first job starts, so the InterruptWatcher inside RunEngineJob
    // receives them through signalfd.
    BlockInterrupts();
    bool interrupted = false;
    const QString prefix = parser.value(QStringLiteral("prefix"));
    // interrupted is shared by all tracks. A failed or interrupted track returns its exit code at
    // once, and the later tracks are not ripped.
    for (int t : tracks) {
        engine.Track = t;
        engine.WavOption = false;
        // For prefix "out/t" and track 3, this gives "out/t3" followed by OutputExtension's result
        // for the format.
        engine.DestinationFile = prefix + QString::number(t) + OutputExtension(format);
        const int result = RunEngineJob(engine, &CdRipEngine::Rip, QStringLiteral("Ripping track %1... ").arg(t), interrupted);
        if (result != ExitDone)
            return result;
        // Each finished file's path goes to stdout, while progress goes to stderr.
        PrintOut(engine.DestinationFile);
    }
    return 0;
}
