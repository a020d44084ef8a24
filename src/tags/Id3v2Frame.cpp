/*
 * Sorts ID3v2 frames into kinds by their identifier and builds text-carrying frames according to
 * that kind.
 */
#include "Id3v2Frame.h"

Id3v2Frame::Kind Id3v2Frame::KindOf(const QByteArray& id)
{
    // The exact identifiers are tested before the T and W prefixes, which would otherwise claim
    // TXXX and WXXX.
    if (id == "TXXX")
        return Kind::UserText;
    if (id == "WXXX")
        return Kind::UserUrl;
    if (id == "COMM" || id == "USLT")
        return Kind::LangText;
    if (id.startsWith('T'))
        return Kind::Text;
    if (id.startsWith('W'))
        return Kind::Url;
    return Kind::Binary;
}

Id3v2Frame Id3v2Frame::FromText(const QByteArray& id, const QString& text)
{
    Id3v2Frame frame;
    frame.id = id;
    frame.kind = KindOf(id);
    if (frame.kind == Kind::LangText)
        frame.language = ProgramLanguage;
    // Binary frames get the text's UTF-8 bytes as their content. Every other kind keeps the text
    // itself and leaves the description empty.
    if (frame.kind == Kind::Binary)
        frame.data = text.toUtf8();
    else
        frame.text = text;
    return frame;
}
