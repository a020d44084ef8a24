#pragma once

#include "Id3v2Frame.h"

#include <QList>

class TagFile;

namespace Id3v2Reader {

// Where the search for a tag found one.
struct TagLocation
{
    bool found = false;
    qint64 offset = 0;     // of the letters "ID3"
    quint8 version = 0;    // major version byte
    quint8 flags = 0;
    qint64 regionSize = 0; // header, declared size and a footer, if the tag declares one
};

// Searches from the first byte in chunks of 4096 bytes that overlap by three, for the first
// "ID3" with a well-formed header that comes before the first MPEG audio frame.
TagLocation FindTag(const TagFile& file);

// The frames of the tag whose region (header included) is given. Versions 2.2, 2.3 and 2.4;
// unsynchronisation, extended headers and compressed frames are undone, version 2.2
// identifiers turned into their 2.3 equivalents. Never fails on content.
QList<Id3v2Frame> ParseTag(const QByteArray& region);

// A 28-bit number in four bytes of seven bits each.
quint32 SyncSafe(const char* bytes);

} // namespace Id3v2Reader
