/*
 * Entry point of the command-line tool. It separates leading global options from a subcommand and
 * lets QCommandLineParser handle only those globals (help and version). It then looks the
 * subcommand up in a fixed table and hands it the remaining arguments. The first-run installer
 * runs only once a known command is found, so help, version and usage errors never reach it.
 */
#include "CliOutput.h"
#include "Commands.h"

#include "settings/FirstRunInstaller.h"
#include "support/Identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <iterator>

namespace {

// Each entry pairs the word typed on the command line with its help synopsis and the function that
// runs it; the order here is the order shown in help.
constexpr CliCommand commands[] = {
    {"settings", "list|get|set ...   read and write the settings store", &RunSettingsCommand},
    {"formats", "   target formats, WMA codecs and formats with their indices", &RunFormatsCommand},
    {"info", "FILE   prints duration_ms=N; exit 2 when unreadable", &RunInfoCommand},
    {"convert", "SRC DEST --to wav|mp3|wma|ogg|ape [options]   convert one file", &RunConvertCommand},
    {"cd", "SOURCE   lists the tracks of a disc: number, length, Audio/Data", &RunCdCommand},
    {"rip", "SOURCE --to FMT --prefix PREFIX [--tracks 1,3-5] [options]   rip CD tracks", &RunRipCommand},
    {"tag", "show FILE | set FILE [--v1|--v2|--both] --title ...   read and write ID3 tags", &RunTagCommand},
    {"run", "[--overwrite] FILE...   add the files as tasks and convert them", &RunRunCommand},
};

QString overview()
{
    QString text = QStringLiteral("Tremolux without windows.\n\nCommands:\n");
    for (const CliCommand& c : commands)
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(c.name), QLatin1String(c.synopsis));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tremolux-cli"));
    QCoreApplication::setApplicationVersion(QLatin1String(Identity::InsideVersion));

    // Global options come before the command; everything after it belongs to the command.
    const QStringList all = QCoreApplication::arguments();
    // Index of the first argument not starting with '-'; e.g. for prog convert a.wav b.mp3 --to
    // mp3 it stops at 1, so the parser sees only prog and convert receives a.wav b.mp3 --to mp3.
    qsizetype commandAt = 1;
    while (commandAt < all.size() && all.at(commandAt).startsWith(QLatin1Char('-')))
        ++commandAt;

    QCommandLineParser parser;
    parser.setApplicationDescription(overview());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    // Only the global part is parsed, so options after the command never reach this parser;
    // process() prints help or version and exits the program when asked.
    parser.process(all.mid(0, commandAt));

    // No command word at all, either no arguments or only options: usage goes to stderr with the
    // usage exit code.
    if (commandAt >= all.size()) {
        PrintErr(parser.helpText());
        return ExitUsage;
    }
    const QString name = all.at(commandAt);
    for (const CliCommand& c : commands) {
        if (name == QLatin1String(c.name)) {
            FirstRunInstaller::InstallIfNeeded();
            return c.run(all.mid(commandAt + 1));
        }
    }
    PrintErr(QStringLiteral("tremolux-cli: unknown command \"%1\"\n\n").arg(name) + parser.helpText());
    return ExitUsage;
}
