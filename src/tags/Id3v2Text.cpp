/*
 * Reads and writes the strings inside ID3v2 frames, by the frame's encoding byte. Decode splits
 * the bytes at terminators of the encoding's width, decodes each piece (UTF-16 by its byte-order
 * mark) and joins the pieces with "/". EncodingFor and Encode produce only ISO-8859-1, or UTF-16
 * little-endian with a mark.
 */
#include "Id3v2Text.h"

#include <QStringDecoder>
#include <QStringList>

namespace Id3v2Text {

bool IsValidEncoding(quint8 encoding)
{
    return encoding <= 3;
}

int TerminatorWidth(quint8 encoding)
{
    return encoding == 1 || encoding == 2 ? 2 : 1;
}

qsizetype FindTerminator(const QByteArray& bytes, qsizetype from, quint8 encoding)
{
    if (TerminatorWidth(encoding) == 1)
        return bytes.indexOf('\0', from);
    // UTF-16 terminators are two zero bytes at an even offset from from. This keeps the zero high
    // byte of one character and the zero low byte of the next from being taken as a terminator.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        if (bytes.at(i) == 0 && bytes.at(i + 1) == 0)
            return i;
    }
    return -1;
}

namespace {

// One string without terminators.
QString decodeOne(const QByteArray& bytes, quint8 encoding)
{
    switch (encoding) {
    case 0:
        return QString::fromLatin1(bytes);
    case 3:
        return QString::fromUtf8(bytes);
    case 1:
    case 2: {
        QByteArray body = bytes;
        // An odd trailing byte cannot form a UTF-16 unit and is dropped.
        if (body.size() % 2 != 0)
            body.chop(1);
        QStringDecoder::Encoding utf = QStringDecoder::Utf16BE;
        if (encoding == 1) {
            // Each string carries its own byte-order mark; without one, little-endian is the
            // common choice of writers that leave it out.
            utf = QStringDecoder::Utf16LE;
            if (body.startsWith("\xFE\xFF")) {
                utf = QStringDecoder::Utf16BE;
                body.remove(0, 2);
            } else if (body.startsWith("\xFF\xFE")) {
                body.remove(0, 2);
            }
        } else if (body.startsWith("\xFE\xFF")) {
            body.remove(0, 2);
        }
        QStringDecoder decoder(utf, QStringDecoder::Flag::Stateless);
        return decoder.decode(body);
    }
    default:
        return {};
    }
}

} // namespace

QString Decode(const QByteArray& bytes, quint8 encoding)
{
    const int width = TerminatorWidth(encoding);
    QStringList parts;
    qsizetype from = 0;
    // from may step past the end after a terminator in the last bytes, which ends the loop.
    while (from < bytes.size()) {
        qsizetype end = FindTerminator(bytes, from, encoding);
        if (end < 0)
            end = bytes.size();
        parts.append(decodeOne(bytes.mid(from, end - from), encoding));
        from = end + width;
    }
    // In ISO-8859-1, "A\0B\0" gives "A" and "B", joined as "A/B". Empty parts inside are kept, so
    // "A\0\0B" gives "A//B".
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

quint8 EncodingFor(const QString& text)
{
    for (QChar c : text) {
        // Any UTF-16 unit above 0xFF, surrogates included, needs encoding 1.
        if (c.unicode() > 0xFF)
            return 1;
    }
    return 0;
}

QByteArray Encode(const QString& text, quint8 encoding)
{
    if (encoding == 0)
        return text.toLatin1();
    // Any encoding other than 0 yields little-endian UTF-16 after the mark FF FE; "é" becomes FF
    // FE E9 00.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

} // namespace Id3v2Text
