#pragma once

#include <QByteArray>
#include <QString>

// Small MP3 files built byte by byte for the tag tests.
namespace Fixture {

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) with a recognisable body.
QByteArray AudioFrames(int count);

// A tag of the given major version around frame bytes; the size counts body (and padding).
QByteArray Tag(quint8 version, const QByteArray& body, quint8 flags = 0, int padding = 0);

QByteArray Frame22(const QByteArray& id, const QByteArray& content);
QByteArray Frame23(const QByteArray& id, const QByteArray& content, quint8 formatFlags = 0);
QByteArray Frame24(const QByteArray& id, const QByteArray& content, quint8 formatFlags = 0);
// A text frame's content: encoding byte 0 and the Latin-1 text.
QByteArray Latin1Text(const char* text);

QByteArray SyncSafe(quint32 value);
QByteArray BigEndian(quint32 value);

void Write(const QString& path, const QByteArray& bytes);
QByteArray Read(const QString& path);

} // namespace Fixture
