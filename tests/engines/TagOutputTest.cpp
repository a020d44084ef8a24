// Tags the engine writes, read back with TagLib and with mutagen, and tags copied from sources.
#include "AudioFixtures.h"
#include "JobRunner.h"

#include "engines/ConversionEngine.h"
#include "engines/EngineFailure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

namespace {

// The defaulted == compares all seven fields, and PrintTo shows them joined by '|' in failure
// messages.
struct Tags
{
    QString title, artist, album, track, year, genre, comment;
    bool operator==(const Tags&) const = default;
};

void PrintTo(const Tags& t, std::ostream* os)
{
    *os << QStringList{t.title, t.artist, t.album, t.track, t.year, t.genre, t.comment}.join(QLatin1Char('|')).toStdString();
}

// The values mix accented letters, a curly apostrophe, an en dash and CJK text, so any tag path
// that loses non-ASCII characters fails the comparisons.
const Tags sample{QStringLiteral("Chanson d’été – 夏"), QStringLiteral("Zoë & the Ünicorns"), QStringLiteral("Grüße"),
                  QStringLiteral("7"), QStringLiteral("2003"), QStringLiteral("Jazz"), QStringLiteral("Recorded live, take 2")};

// Opens without reading audio properties and reads the generic property map; a missing key or
// empty value gives an empty string, and a file TagLib cannot open gives all-empty Tags.
// to8Bit(true) yields UTF-8.
Tags readWithTagLib(const QString& path)
{
    TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
    if (ref.isNull())
        return {};
    const TagLib::PropertyMap map = ref.file()->properties();
    auto get = [&map](const char* key) {
        const auto it = map.find(key);
        return it == map.end() || it->second.isEmpty() ? QString() : QString::fromStdString(it->second.front().to8Bit(true));
    };
    return {get("TITLE"), get("ARTIST"), get("ALBUM"), get("TRACKNUMBER"), get("DATE"), get("GENRE"), get("COMMENT")};
}

// A Python that has mutagen (Debian's python3-mutagen lives beside /usr/bin/python3, which
// another python3 earlier on the PATH may hide); empty when there is none.
QString pythonWithMutagen()
{
    // /usr/bin/python3 is tried first; the first interpreter that imports mutagen and exits 0 is
    // returned.
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import mutagen")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Null when no Python with mutagen is there.
std::optional<Tags> readWithMutagen(const QString& path)
{
    // static, so the search for a Python runs once per test process.
    static const QString python = pythonWithMutagen();
    if (python.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(python, {QStringLiteral(TREMOLUX_TEST_SOURCE_DIR "/read_tags.py"), path});
    p.waitForFinished(30000);
    // A script failure is recorded as a test failure and returns empty Tags rather than nullopt,
    // so the caller's comparison fails as well.
    if (p.exitCode() != 0) {
        ADD_FAILURE() << "mutagen could not read " << path.toStdString() << ": " << p.readAllStandardError().toStdString();
        return Tags{};
    }
    // Fields missing from the script's JSON object become empty strings.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    auto s = [&o](const char* k) { return o.value(QLatin1String(k)).toString(); };
    return Tags{s("title"), s("artist"), s("album"), s("track"), s("year"), s("genre"), s("comment")};
}

void setTags(ConversionEngine& e, const Tags& t)
{
    // Turns copying off so the explicit fields are the ones written.
    e.CopySourceTags = false;
    e.TagTitle = t.title;
    e.TagArtist = t.artist;
    e.TagAlbum = t.album;
    e.TagTrack = t.track;
    e.TagYear = t.year;
    e.TagGenre = t.genre;
    e.TagComment = t.comment;
}

struct Target
{
    int format;
    const char* ext;
};
// Every output format except WAV.
constexpr Target tagged[] = {{OutputFormatCode::Mp3, "mp3"}, {OutputFormatCode::Ogg, "ogg"},
                             {OutputFormatCode::Wma, "wma"}, {OutputFormatCode::Ape, "ape"}};

TEST(TagOutput, GivenTagsReadBackWithTagLibAndMutagen)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.wav"));
    WriteToneWav(source, 1.0);
    bool mutagenRan = false;
    // Formats the engine reports unavailable are passed over; the test skips at the end only when
    // mutagen ran for none of them.
    for (const Target t : tagged) {
        SCOPED_TRACE(t.ext);
        ConversionEngine engine;
        engine.SourceFile = source;
        engine.DestinationFile = dir.filePath(QStringLiteral("out.") + QLatin1String(t.ext));
        engine.OutputFormat = t.format;
        setTags(engine, sample);
        const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
        if (ev.code == EngineError::FormatUnavailable)
            continue;
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
        EXPECT_EQ(readWithTagLib(engine.DestinationFile), sample);
        if (const auto other = readWithMutagen(engine.DestinationFile)) {
            mutagenRan = true;
            EXPECT_EQ(*other, sample);
        }
        EXPECT_TRUE(ProbeFile(engine.DestinationFile).ok);
    }
    if (!mutagenRan)
        GTEST_SKIP() << "python3-mutagen is not installed; checked with TagLib only";
}

TEST(TagOutput, WavGetsNoTags)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.wav"));
    WriteToneWav(source, 0.5);
    ConversionEngine engine;
    engine.SourceFile = source;
    engine.DestinationFile = dir.filePath(QStringLiteral("out.wav"));
    engine.OutputFormat = OutputFormatCode::Wav;
    setTags(engine, sample);
    ASSERT_EQ(RunJob(engine, &ConversionEngine::Convert).finals, QStringList{QStringLiteral("Done")});
    // The file must be exactly a 44-byte header plus the data, so no extra chunk carries tags.
    EXPECT_EQ(FileBytes(engine.DestinationFile).size(), 44 + WavData(engine.DestinationFile).size());
}

// Each hop copies the tags of the file before it, so every tag form is read as well as written.
TEST(TagOutput, CopySourceTagsCarriesThemThroughEveryFormat)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("in.wav"));
    WriteToneWav(wav, 1.0);
    ConversionEngine engine;
    engine.SourceFile = wav;
    engine.DestinationFile = dir.filePath(QStringLiteral("first.mp3"));
    engine.OutputFormat = OutputFormatCode::Mp3;
    setTags(engine, sample);
    ASSERT_EQ(RunJob(engine, &ConversionEngine::Convert).finals, QStringList{QStringLiteral("Done")});

    QString previous = engine.DestinationFile;
    const Target chain[] = {{OutputFormatCode::Ogg, "ogg"}, {OutputFormatCode::Wma, "wma"},
                            {OutputFormatCode::Ape, "ape"}, {OutputFormatCode::Mp3, "mp3"}};
    for (const Target t : chain) {
        SCOPED_TRACE(t.ext);
        engine.SourceFile = previous;
        engine.DestinationFile = dir.filePath(QStringLiteral("copy.") + QLatin1String(t.ext));
        engine.OutputFormat = t.format;
        // The explicit fields carry a decoy title, so with CopySourceTags on the title must come
        // from the previous file and the explicit fields must be ignored.
        Tags decoy = sample;
        decoy.title = QStringLiteral("must not appear");
        setTags(engine, decoy);
        engine.CopySourceTags = true;
        const JobEvents ev = RunJob(engine, &ConversionEngine::Convert);
        // An unavailable format leaves previous unchanged, so the next hop copies from the last
        // file actually made.
        if (ev.code == EngineError::FormatUnavailable)
            continue;
        ASSERT_EQ(ev.finals, QStringList{QStringLiteral("Done")}) << ev.description.toStdString();
        EXPECT_EQ(readWithTagLib(engine.DestinationFile), sample);
        previous = engine.DestinationFile;
    }
}

} // namespace
