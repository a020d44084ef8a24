#pragma once

#include "Id3v2Frame.h"

#include <QList>

namespace Id3v2Writer {

// The version 2.3 tag bytes of the frames: header (declared size left 0), frames, and four
// zero bytes. Identifiers containing "ID3" are left out; one that is not four characters long
// throws TagError under the given class name.
QByteArray BuildTag(const QList<Id3v2Frame>& frames, const char* className);

// Length of a new tag region for tag bytes of that length: the next multiple of 2048 above it.
qint64 NewRegionSize(qint64 tagLength);

// Stores a tag's declared size (region length less the 10 header bytes) into its header.
void SetDeclaredSize(QByteArray& tag, quint32 size);

} // namespace Id3v2Writer
