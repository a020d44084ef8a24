#pragma once

#include "Id3v2Frame.h"

// Frame content bytes <-> frame parts.
namespace Id3v2FrameCodec {

// The frame of that identifier read from its (already decoded) content. Content that does not
// fit the identifier's layout is kept as binary.
Id3v2Frame Parse(const QByteArray& id, const QByteArray& content);

// The content bytes written for the frame (version 2.3).
QByteArray Content(const Id3v2Frame& frame);

} // namespace Id3v2FrameCodec
