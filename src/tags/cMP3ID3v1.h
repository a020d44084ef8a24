#pragma once

#include "GenreTable.h"

#include <QString>

// The 128-byte ID3 version 1.1 tag at the end of an MP3 file. Setting MP3File reads the tag;
// the setters change only the object until Update writes them back. Errors throw TagError.
class cMP3ID3v1
{
public:
    QString MP3File() const { return m_path; }
    // Stores the path and reads the tag. An unreadable file throws; the values stay reset.
    void SetMP3File(const QString& path);

    bool HasID3v1Tag() const { return m_hasTag; }

    QString Title() const { return m_title; }
    QString Artist() const { return m_artist; }
    QString Album() const { return m_album; }
    QString Year() const { return m_year; }
    QString Comment() const { return m_comment; }
    quint8 Track() const { return m_track; }
    quint8 Genre() const { return m_genre; }

    void SetTitle(const QString& value) { m_title = value; }
    void SetArtist(const QString& value) { m_artist = value; }
    void SetAlbum(const QString& value) { m_album = value; }
    void SetYear(const QString& value) { m_year = value; }
    void SetComment(const QString& value) { m_comment = value; }
    void SetTrack(quint8 value) { m_track = value; }
    void SetGenre(quint8 value) { m_genre = value; }

    static QString GenreName(quint8 genre) { return ::GenreName(genre); }

    // Writes the properties over the file's tag, or appends a tag to a file that has none.
    // Files of 1 to 128 bytes are left alone; an empty file is not a valid MP3 file.
    void Update();

    static constexpr int TagSize = 128;
    // Raised by Update for an empty file.
    static constexpr int NotMp3Error = int(0x80041001);

private:
    QString m_path;
    bool m_hasTag = false;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_comment;
    quint8 m_track = 0;
    quint8 m_genre = 0;
};
