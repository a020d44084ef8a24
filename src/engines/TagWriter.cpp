/*
 * Moves tag text between files and TagSet. ReadSourceTags takes the first value of each key from
 * TagLib's property map, falls back to the basic tag's comment, and then fills fields that are
 * still empty from FFmpeg's metadata. WriteTags turns the set into a property map, skipping blank
 * values, and saves it through the TagLib file class of the output format. When saving fails, it
 * checks the free space on the volume to report a full disk apart from other failures.
 */
#include "TagSet.h"

#include "EncoderProperties.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace {

TagLib::String toTag(const QString& s) { return TagLib::String(s.toStdString(), TagLib::String::UTF8); }
// to8Bit(true) yields UTF-8, matching the UTF-8 that toTag hands to TagLib.
QString fromTag(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)); }

QString first(const TagLib::PropertyMap& map, const char* key)
{
    const auto it = map.find(key);
    // A key that is missing, or present with no values, gives an empty string.
    return it == map.end() || it->second.isEmpty() ? QString() : fromTag(it->second.front());
}

TagLib::PropertyMap toProperties(const TagSet& t)
{
    TagLib::PropertyMap map;
    const auto put = [&map](const char* key, const QString& value) {
        // Values that are empty or only whitespace are left out of the map.
        if (!value.trimmed().isEmpty())
            map.insert(key, TagLib::StringList(toTag(value)));
    };
    put("TITLE", t.title);
    put("ARTIST", t.artist);
    put("ALBUM", t.album);
    put("TRACKNUMBER", t.track);
    put("DATE", t.year);
    put("GENRE", t.genre);
    put("COMMENT", t.comment);
    return map;
}

} // namespace

TagSet ReadSourceTags(const QString& path, const QMap<QString, QString>& meta)
{
    TagSet t;
    const QByteArray local = QFile::encodeName(path);
    // The false argument skips reading audio properties; only tags are needed.
    TagLib::FileRef ref(local.constData(), false);
    if (!ref.isNull() && ref.file()) {
        const TagLib::PropertyMap map = ref.file()->properties();
        t.title = first(map, "TITLE");
        t.artist = first(map, "ARTIST");
        t.album = first(map, "ALBUM");
        t.track = first(map, "TRACKNUMBER");
        t.year = first(map, "DATE");
        t.genre = first(map, "GENRE");
        t.comment = first(map, "COMMENT");
        if (t.comment.isEmpty() && ref.tag())
            t.comment = fromTag(ref.tag()->comment());
    }
    // Keys are tried in order, and only while the field is empty, so earlier keys win. If the
    // artist is empty and the metadata has both author "A" and album_artist "B", the artist
    // becomes "A".
    const auto fill = [&meta](QString& field, std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (field.isEmpty())
                field = meta.value(QLatin1String(k));
    };
    fill(t.title, {"title"});
    fill(t.artist, {"artist", "author", "album_artist"});
    fill(t.album, {"album"});
    fill(t.track, {"track"});
    fill(t.year, {"date", "year"});
    fill(t.genre, {"genre"});
    fill(t.comment, {"comment", "description"});
    return t;
}

bool WriteTags(const QString& path, int outputFormat, const TagSet& tags, EngineFailure& failure)
{
    // WAV outputs and empty sets succeed without opening the file.
    if (outputFormat == OutputFormatCode::Wav || tags.isEmpty())
        return true;
    const QByteArray local = QFile::encodeName(path);
    const TagLib::PropertyMap props = toProperties(tags);
    bool saved = false;
    switch (outputFormat) {
    case OutputFormatCode::Mp3: {
        TagLib::MPEG::File file(local.constData(), false);
        if (file.isValid()) {
            // ID3v2Tag(true) creates the tag when the file has none. StripOthers removes the other
            // tag kinds, and the tag is saved as version 2.3.
            file.ID3v2Tag(true)->setProperties(props);
            saved = file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3);
        }
        break;
    }
    case OutputFormatCode::Ogg: {
        TagLib::Ogg::Vorbis::File file(local.constData(), false);
        if (file.isValid()) {
            file.tag()->setProperties(props);
            saved = file.save();
        }
        break;
    }
    case OutputFormatCode::Wma: {
        TagLib::ASF::File file(local.constData(), false);
        if (file.isValid()) {
            file.tag()->setProperties(props);
            saved = file.save();
        }
        break;
    }
    case OutputFormatCode::Ape: {
        TagLib::APE::File file(local.constData(), false);
        if (file.isValid()) {
            // APETag(true) creates an APE tag when the file has none.
            file.APETag(true)->setProperties(props);
            saved = file.save();
        }
        break;
    }
    default:
        // Output codes with no tag form succeed with nothing written.
        return true;
    }
    if (!saved) {
        // TagLib does not say why; a full disk is the likely reason worth telling apart.
        const QStorageInfo volume(QFileInfo(path).absolutePath());
        // Less than 1 MiB free counts as a full disk. An unreadable volume falls through to the
        // general message.
        if (volume.isValid() && volume.bytesAvailable() < 1024 * 1024)
            failure.set(EngineError::DiskFull, QStringLiteral("Not enough disk space to write the tags into %1").arg(path));
        else
            failure.set(EngineError::EncoderFailure, QStringLiteral("Cannot write the tags into %1").arg(path));
    }
    return saved;
}
