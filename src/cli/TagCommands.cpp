/*
 * Implements the tag sub-command over the ID3v1 and ID3v2 tag classes. show loads both tags from
 * one file and prints them as key=value lines; v2 frames are keyed by their id and description,
 * and every value is escaped so each stays on one line. set parses the field options and settles
 * the genre once. It then opens, edits and updates the v1 tag and the v2 tag separately, touching
 * only the fields given. The tag classes signal problems by throwing TagError, which both paths
 * turn into a message and exit code 1.
 */
#include "CliOutput.h"
#include "Commands.h"

#include "tags/GenreList.h"
#include "tags/GenreTable.h"
#include "tags/TagError.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <QCommandLineParser>

#include <optional>

namespace {

void usage()
{
    PrintErr(QStringLiteral(
        "usage: tremolux-cli tag show FILE\n"
        "       tremolux-cli tag set FILE [--v1|--v2|--both] [--title T] [--artist A] [--album A]\n"
        "                            [--year Y] [--comment C] [--track N] [--genre NAME|NUMBER]\n"
        "                            [--lyrics L]\n"
        "show prints both tags, one field a line. set writes the given fields into version 1,\n"
        "version 2 or both tags (both by default); --track and --lyrics go to version 2 only.\n"
        "A genre name may be part of a name: the first genre containing it is taken."));
}

// One line per value: backslashes and control characters escaped.
QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        // The backslash is doubled so that it cannot be confused with the start of an escape in
        // the output.
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // Other control characters become \x followed by two lower-case hex digits, so 0x1B
            // prints as \x1b.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

int reportError(const TagError& e)
{
    // The description and code print together, so description "bad frame" with code 12 prints "bad
    // frame(12)".
    PrintErr(QStringLiteral("tremolux-cli: %1(%2)").arg(e.description).arg(e.code));
    return 1;
}

QString frameLine(const cMP3ID3v2& tag, const QByteArray& id, int n)
{
    // n picks the n-th instance among frames that share an id, counted from 1 as in show.
    const Id3v2Frame& frame = tag.FrameInstance(id, n);
    QString key = QStringLiteral("v2.") + QString::fromLatin1(id);
    // The description goes in parentheses after the id, so several instances of one id can be told
    // apart.
    if (!frame.description.isEmpty())
        key += QLatin1Char('(') + escaped(frame.description) + QLatin1Char(')');
    QString value;
    // Non-binary frames print their text. Among binary frames only PCNT gets a readable value
    // through FrameText; the others show just their byte count.
    if (frame.kind != Id3v2Frame::Kind::Binary)
        value = escaped(frame.text);
    else if (id == "PCNT")
        value = tag.FrameText(id, n);
    else
        value = QStringLiteral("<binary %1 bytes>").arg(frame.data.size());
    return key + QLatin1Char('=') + value;
}

int show(const QString& path)
{
    cMP3ID3v1 v1;
    cMP3ID3v2 v2;
    // Both tags load before anything is printed, so a TagError from either leaves stdout empty.
    try {
        v1.SetMP3File(path);
        v2.SetMP3File(path);
    } catch (const TagError& e) {
        return reportError(e);
    }
    PrintOut(QStringLiteral("v1.present=") + (v1.HasID3v1Tag() ? QStringLiteral("yes") : QStringLiteral("no")));
    if (v1.HasID3v1Tag()) {
        PrintOut(QStringLiteral("v1.title=") + escaped(v1.Title()));
        PrintOut(QStringLiteral("v1.artist=") + escaped(v1.Artist()));
        PrintOut(QStringLiteral("v1.album=") + escaped(v1.Album()));
        PrintOut(QStringLiteral("v1.year=") + escaped(v1.Year()));
        PrintOut(QStringLiteral("v1.comment=") + escaped(v1.Comment()));
        PrintOut(QStringLiteral("v1.track=%1").arg(v1.Track()));
        PrintOut(QStringLiteral("v1.genre=%1").arg(v1.Genre()));
        // genrename is GenreName's result for the v1 genre number.
        PrintOut(QStringLiteral("v1.genrename=") + GenreName(v1.Genre()));
    }
    PrintOut(QStringLiteral("v2.present=") + (v2.HasID3v2Tag() ? QStringLiteral("yes") : QStringLiteral("no")));
    if (!v2.HasID3v2Tag())
        return 0;
    PrintOut(QStringLiteral("v2.version=%1").arg(v2.ID3v2TagVersion()));
    // Frames are indexed from 1, and each id prints one line per instance it has.
    for (int i = 1; i <= v2.FrameCount(); ++i) {
        const QByteArray id = v2.Frame(i);
        for (int n = 1; n <= v2.TagsInFrame(id); ++n)
            PrintOut(frameLine(v2, id, n));
    }
    return 0;
}

int set(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption v1Only(QStringLiteral("v1")), v2Only(QStringLiteral("v2")),
        both(QStringLiteral("both"));
    auto valued = [](const char* name) {
        return QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("text"));
    };
    const QCommandLineOption title = valued("title"), artist = valued("artist"),
                             album = valued("album"), year = valued("year"),
                             comment = valued("comment"), track = valued("track"),
                             genre = valued("genre"), lyrics = valued("lyrics");
    parser.addOptions({v1Only, v2Only, both, title, artist, album, year, comment, track, genre, lyrics});
    // More than one of --v1, --v2 and --both is a usage error, as is any count of files other than
    // one.
    if (!parser.parse(QStringList{QStringLiteral("tag-set")} + arguments)
        || parser.positionalArguments().size() != 1
        || int(parser.isSet(v1Only)) + int(parser.isSet(v2Only)) + int(parser.isSet(both)) > 1) {
        if (!parser.errorText().isEmpty())
            PrintErr(QStringLiteral("tremolux-cli: ") + parser.errorText());
        usage();
        return ExitUsage;
    }
    const QString path = parser.positionalArguments().constFirst();
    // With none of the three, or with --both, both tags are written; --v1 skips v2 and --v2 skips
    // v1.
    const bool writeV1 = !parser.isSet(v2Only);
    const bool writeV2 = !parser.isSet(v1Only);

    // The genre as the editor settles it: a number directly, a name by the genre list.
    std::optional<GenreEntry> chosenGenre;
    if (parser.isSet(genre)) {
        const QString text = parser.value(genre);
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        // A number must fit the genre's single byte. Text that is not a number goes to
        // SettleGenreText, whose result indexes GenreEntries.
        if (isNumber && (number < 0 || number > 255)) {
            PrintErr(QStringLiteral("tremolux-cli: a genre number lies in 0 to 255"));
            return ExitUsage;
        }
        chosenGenre = isNumber ? GenreEntry{quint8(number), GenreName(quint8(number))}
                               : GenreEntries().at(SettleGenreText(text));
    }

    try {
        // Each tag is opened, changed and updated in turn, so a TagError while writing v2 comes
        // after v1 has already been written.
        if (writeV1) {
            cMP3ID3v1 v1;
            v1.SetMP3File(path);
            if (parser.isSet(artist)) v1.SetArtist(parser.value(artist));
            if (parser.isSet(title)) v1.SetTitle(parser.value(title));
            if (parser.isSet(album)) v1.SetAlbum(parser.value(album));
            if (parser.isSet(year)) v1.SetYear(parser.value(year));
            if (parser.isSet(comment)) v1.SetComment(parser.value(comment));
            // v1 takes only the genre number; v2 takes both the number and the name.
            if (chosenGenre) v1.SetGenre(chosenGenre->number);
            v1.Update();
        }
        if (writeV2) {
            cMP3ID3v2 v2;
            v2.SetMP3File(path);
            if (parser.isSet(artist)) v2.SetArtist(parser.value(artist));
            if (parser.isSet(title)) v2.SetTitle(parser.value(title));
            if (parser.isSet(album)) v2.SetAlbum(parser.value(album));
            if (parser.isSet(year)) v2.SetYear(parser.value(year));
            if (parser.isSet(comment)) v2.SetComment(parser.value(comment));
            if (chosenGenre) {
                v2.SetGenre(chosenGenre->number);
                v2.SetOtherGenreName(chosenGenre->name);
            }
            // --track and --lyrics reach only v2; with --v1 they are accepted but not written.
            if (parser.isSet(track)) v2.SetTrack(parser.value(track));
            if (parser.isSet(lyrics)) v2.SetLyrics(parser.value(lyrics));
            v2.Update();
        }
    } catch (const TagError& e) {
        return reportError(e);
    }
    PrintOut(QStringLiteral("Done."));
    return 0;
}

} // namespace

int RunTagCommand(const QStringList& arguments)
{
    // show needs exactly one file. set passes on every word after "set", and its own parser checks
    // them.
    if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("show"))
        return show(arguments.at(1));
    // set with nothing after it falls through to the usage text.
    if (arguments.size() >= 2 && arguments.at(0) == QStringLiteral("set"))
        return set(arguments.mid(1));
    usage();
    return ExitUsage;
}
