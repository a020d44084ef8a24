/*
 * Converts between a frame's raw content bytes and its parts (text, description, language, URL or
 * opaque data), by the layout that Id3v2Frame::KindOf gives the identifier. Parse reads the
 * leading encoding byte and any description or language prefix through Id3v2Text, and falls back
 * to an unchanged binary frame whenever the bytes do not fit that layout. Content rebuilds the
 * bytes for a 2.3 tag, choosing ISO-8859-1 or UTF-16 from the characters to be written.
 */
#include "Id3v2FrameCodec.h"

#include "Id3v2Text.h"

namespace Id3v2FrameCodec {

namespace {

Id3v2Frame binary(const QByteArray& id, const QByteArray& content)
{
    // Builds a new frame, so a frame that Parse has partly filled is dropped whole when the
    // content does not fit.
    Id3v2Frame frame;
    frame.id = id;
    frame.kind = Id3v2Frame::Kind::Binary;
    frame.data = content;
    return frame;
}

// Splits "description <terminator> rest" in the given encoding; false without a terminator.
bool splitDescription(const QByteArray& bytes, quint8 encoding, QString& description,
                      QByteArray& rest)
{
    const qsizetype end = Id3v2Text::FindTerminator(bytes, 0, encoding);
    if (end < 0)
        return false;
    description = Id3v2Text::Decode(bytes.left(end), encoding);
    // Skips the terminator itself, one byte or two for UTF-16. The caller may pass the same array
    // as bytes and rest, because mid is taken before rest is assigned.
    rest = bytes.mid(end + Id3v2Text::TerminatorWidth(encoding));
    return true;
}

} // namespace

Id3v2Frame Parse(const QByteArray& id, const QByteArray& content)
{
    Id3v2Frame frame;
    frame.id = id;
    frame.kind = Id3v2Frame::KindOf(id);
    switch (frame.kind) {
    case Id3v2Frame::Kind::Binary:
        return binary(id, content);
    case Id3v2Frame::Kind::Url: {
        QByteArray address = content;
        // URL frames have no encoding byte: the address is ISO-8859-1 up to the first zero byte,
        // or all of content when there is none.
        const qsizetype end = address.indexOf('\0');
        if (end >= 0)
            address.truncate(end);
        frame.text = QString::fromLatin1(address);
        return frame;
    }
    default:
        break;
    }

    // An empty text frame stays a text frame with empty text; every other kind needs at least the
    // encoding byte.
    if (content.isEmpty()) {
        if (frame.kind != Id3v2Frame::Kind::Text)
            return binary(id, content);
        return frame;
    }
    const quint8 encoding = quint8(content.at(0));
    // Encoding bytes above 3 are unknown, so the whole content is kept raw.
    if (!Id3v2Text::IsValidEncoding(encoding))
        return binary(id, content);
    QByteArray body = content.mid(1);

    switch (frame.kind) {
    case Id3v2Frame::Kind::Text:
        frame.text = Id3v2Text::Decode(body, encoding);
        return frame;
    case Id3v2Frame::Kind::UserText:
        // body is replaced by what follows the description's terminator. With no terminator the
        // frame is kept raw.
        if (!splitDescription(body, encoding, frame.description, body))
            return binary(id, content);
        frame.text = Id3v2Text::Decode(body, encoding);
        return frame;
    case Id3v2Frame::Kind::UserUrl: {
        if (!splitDescription(body, encoding, frame.description, body))
            return binary(id, content);
        // The URL after the description is ISO-8859-1, whatever the encoding byte says.
        const qsizetype end = body.indexOf('\0');
        frame.text = QString::fromLatin1(end >= 0 ? body.left(end) : body);
        return frame;
    }
    case Id3v2Frame::Kind::LangText:
        // Three bytes of language code must follow the encoding byte.
        if (body.size() < 3)
            return binary(id, content);
        frame.language = body.left(3);
        body.remove(0, 3);
        // Without a terminator body is left whole, so everything after the language becomes the
        // text.
        if (!splitDescription(body, encoding, frame.description, body)) {
            // Some writers leave out an empty description's terminator.
            frame.description.clear();
        }
        frame.text = Id3v2Text::Decode(body, encoding);
        return frame;
    default:
        return binary(id, content);
    }
}

QByteArray Content(const Id3v2Frame& frame)
{
    using Kind = Id3v2Frame::Kind;
    switch (frame.kind) {
    case Kind::Binary:
        return frame.data;
    case Kind::Url:
        return frame.text.toLatin1();
    default:
        break;
    }
    // For UserUrl only the description decides, because the URL is written as ISO-8859-1. A
    // description "Café" keeps encoding 0, while any character above U+00FF in the description or
    // text picks 1.
    const quint8 encoding = Id3v2Text::EncodingFor(
        frame.kind == Kind::UserUrl ? frame.description : frame.description + frame.text);
    const QByteArray terminator(Id3v2Text::TerminatorWidth(encoding), '\0');
    QByteArray bytes(1, char(encoding));
    switch (frame.kind) {
    case Kind::Text:
        bytes += Id3v2Text::Encode(frame.text, encoding);
        break;
    case Kind::UserText:
        bytes += Id3v2Text::Encode(frame.description, encoding) + terminator;
        bytes += Id3v2Text::Encode(frame.text, encoding);
        break;
    case Kind::UserUrl:
        bytes += Id3v2Text::Encode(frame.description, encoding) + terminator;
        bytes += frame.text.toLatin1();
        break;
    case Kind::LangText:
        // Pads or cuts the language to three bytes: "en" becomes "en ", and "engl" becomes "eng".
        bytes += (frame.language + QByteArray(3, ' ')).left(3);
        bytes += Id3v2Text::Encode(frame.description, encoding) + terminator;
        bytes += Id3v2Text::Encode(frame.text, encoding);
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace Id3v2FrameCodec
