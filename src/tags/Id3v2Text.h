#pragma once

#include <QByteArray>
#include <QString>

// Text inside ID3 version 2 frames, by the frame's encoding byte:
// 0 ISO-8859-1, 1 UTF-16 with byte-order mark, 2 UTF-16 big-endian, 3 UTF-8.
namespace Id3v2Text {

bool IsValidEncoding(quint8 encoding);

// Width of the terminator that ends a string in that encoding (1 or 2).
int TerminatorWidth(quint8 encoding);

// The position of the first terminator at or after from (aligned for UTF-16), or -1.
qsizetype FindTerminator(const QByteArray& bytes, qsizetype from, quint8 encoding);

// The bytes decoded; terminators at the end are dropped and inner ones (several values in
// one frame) become "/".
QString Decode(const QByteArray& bytes, quint8 encoding);

// 0 when the text fits ISO-8859-1, else 1.
quint8 EncodingFor(const QString& text);

// The text in that encoding (0 or 1; UTF-16 little-endian with its byte-order mark), without
// a terminator.
QByteArray Encode(const QString& text, quint8 encoding);

} // namespace Id3v2Text
