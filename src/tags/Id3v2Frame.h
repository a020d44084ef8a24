#pragma once

#include <QByteArray>
#include <QString>

// One frame instance of an ID3 version 2 tag, as held in memory and written as version 2.3.
// Frames whose layout is known are held as their parts (description, language, text); every
// other frame keeps its content bytes and is written back unchanged.
struct Id3v2Frame
{
    enum class Kind {
        Text,     // T... : encoding byte, text
        UserText, // TXXX: encoding byte, description, value
        Url,      // W... : address in ISO-8859-1
        UserUrl,  // WXXX: encoding byte, description, address
        LangText, // COMM, USLT: encoding byte, language, description, text
        Binary,   // anything else, content kept byte for byte
    };

    QByteArray id;
    Kind kind = Kind::Binary;
    QByteArray language; // three bytes, LangText only
    QString description;
    QString text;
    QByteArray data; // Binary only: the content as written after the frame header
    // Binary only: the version 2.3 format flags of content kept as stored (encrypted frames).
    quint8 formatFlags = 0;

    // The kind a frame of this identifier is held as.
    static Kind KindOf(const QByteArray& id);
    // A frame of that identifier carrying text (for binary kinds: the text's bytes in UTF-8).
    static Id3v2Frame FromText(const QByteArray& id, const QString& text);
};

// The language bytes this program writes into its comment and lyrics frames.
inline const QByteArray ProgramLanguage = QByteArray("\0nt", 3);
