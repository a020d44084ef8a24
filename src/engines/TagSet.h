#pragma once

#include "EngineFailure.h"

#include <QMap>
#include <QString>

// The tag texts the engines carry from a source, or from the caller, into an output.
struct TagSet
{
    QString title, artist, album, track, year, genre, comment;

    bool isEmpty() const
    {
        return title.isEmpty() && artist.isEmpty() && album.isEmpty() && track.isEmpty() && year.isEmpty()
            && genre.isEmpty() && comment.isEmpty();
    }
};

// The tags of a source file, read with TagLib; where TagLib knows nothing, from the
// metadata FFmpeg found (keys as FFmpeg names them).
TagSet ReadSourceTags(const QString& path, const QMap<QString, QString>& ffmpegMetadata);

// Writes the tags into a finished output in its own tag form: ID3v2.3 for MP3, Vorbis comments
// for OGG, ASF attributes for WMA, APEv2 for APE. WAV files get none. Nothing is written when
// the set is empty.
bool WriteTags(const QString& path, int outputFormat, const TagSet& tags, EngineFailure& failure);
