#pragma once

#include <QString>

// The target format a new task gets for its source, by the source's extension (.wav, .mp3,
// .wma, .ogg, .ape, any case) from the options; "" for other files and texts of four
// characters or fewer.
QString DefaultTargetFormat(const QString& fileName);
