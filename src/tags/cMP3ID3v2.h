#pragma once

#include "GenreTable.h"
#include "Id3v2Frame.h"

#include <QHash>
#include <QList>
#include <QString>

// The ID3 version 2 tag of an MP3 file. Reads versions 2.2, 2.3 and 2.4 into a frame store
// and named properties; writes the whole store back as version 2.3, in place when it fits the
// old tag region, else into a new region rounded up to 2048 bytes. Errors throw TagError.
class cMP3ID3v2
{
public:
    QString MP3File() const { return m_path; }
    // Stores the path and reads the tag, replacing the frame store.
    void SetMP3File(const QString& path);

    bool HasID3v2Tag() const { return m_tagPosition > 0; }
    quint8 ID3v2TagVersion() const { return m_version; }
    quint8 TagVersion() const { return m_version; }
    // Position of the byte after the letters "ID3", counted from 1; 0 without a tag.
    qint64 TagPosition() const { return m_tagPosition; }

    QString Title() const { return m_title; }
    QString Artist() const { return m_artist; }
    QString Album() const { return m_album; }
    QString Year() const { return m_year; }
    QString Comment() const { return m_comment; }
    quint8 Genre() const { return m_genre; }
    QString OtherGenreName() const { return m_otherGenreName; }
    QString Track() const { return m_track; }
    QString EncodedBy() const { return m_encodedBy; }
    QString PlayCounter() const { return m_playCounter; }
    QString LinkTo() const { return m_linkTo; }
    QString OriginalArtist() const { return m_originalArtist; }
    QString Composer() const { return m_composer; }
    QString Copyright() const { return m_copyright; }
    QString AudioURL() const { return m_audioUrl; }
    QString BuyURL() const { return m_buyUrl; }
    QString ArtistURL() const { return m_artistUrl; }
    QString Lyrics() const { return m_lyrics; }

    // Each setter replaces the matching frame with one new instance at the end of the frame
    // list. Genre and OtherGenreName together make the TCON frame "(number)name".
    void SetTitle(const QString& value);
    void SetArtist(const QString& value);
    void SetAlbum(const QString& value);
    void SetYear(const QString& value);
    void SetComment(const QString& value);
    void SetGenre(quint8 value);
    void SetOtherGenreName(const QString& value);
    void SetTrack(const QString& value);
    void SetEncodedBy(const QString& value);
    void SetPlayCounter(const QString& value);
    void SetLinkTo(const QString& value);
    void SetOriginalArtist(const QString& value);
    void SetComposer(const QString& value);
    void SetCopyright(const QString& value);
    void SetAudioURL(const QString& value);
    void SetBuyURL(const QString& value);
    void SetArtistURL(const QString& value);
    void SetLyrics(const QString& value);

    static QString GenreName(quint8 genre) { return ::GenreName(genre); }

    // The frame store: distinct identifiers in the order first read or added.
    int FrameCount() const { return int(m_order.size()); }
    // Identifier at a position counted from 1.
    QByteArray Frame(int position) const;
    int TagsInFrame(const QByteArray& id) const;
    // Instance n (from 1) of a frame; its text for text frames.
    const Id3v2Frame& FrameInstance(const QByteArray& id, int n) const;
    QString FrameText(const QByteArray& id, int n) const;
    void AddTag(const QByteArray& id, const QString& text);
    void AddFrame(const Id3v2Frame& frame);
    void RemoveFrame(const QByteArray& id);
    void RemoveTag(const QByteArray& id, int n);

    // Writes the frame store into the file as a version 2.3 tag.
    void Update();

    // The list errors: a missing frame or instance, a position outside the list.
    static constexpr int MissingEntryError = 5;
    static constexpr int OutOfRangeError = 9;

private:
    void reset();
    void takeReadFrame(const Id3v2Frame& frame);
    void applyGenreText(const QString& text);
    // Removes the instances of the frame's identifier (only those without a description when
    // asked), adds the frame, and moves the identifier to the end of the list.
    void replaceFrame(const Id3v2Frame& frame, bool onlyWithoutDescription = false);
    void setText(const QByteArray& id, QString& member, const QString& value);
    void rebuildGenreFrame();

    QString m_path;
    qint64 m_tagPosition = 0;
    quint8 m_version = 0;
    QList<QByteArray> m_order;
    QHash<QByteArray, QList<Id3v2Frame>> m_frames;

    QString m_title, m_artist, m_album, m_year, m_comment, m_otherGenreName, m_track,
        m_encodedBy, m_playCounter, m_linkTo, m_originalArtist, m_composer, m_copyright,
        m_audioUrl, m_buyUrl, m_artistUrl, m_lyrics;
    quint8 m_genre = NoGenre;
};
