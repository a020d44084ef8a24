#pragma once

#include "AudioFixtures.h"

#include <QTemporaryDir>

#include <random>

inline constexpr int SectorBytes = 2352;

// disc.bin + disc.cue: track 1 audio 150 sectors (2 s), track 2 audio 113 sectors,
// track 3 data 75 sectors. The audio is noise, so any misplaced or changed sample shows.
struct DiscImage
{
    QTemporaryDir dir;
    QByteArray bin;
    QString cue = dir.filePath(QStringLiteral("disc.cue"));

    DiscImage()
    {
        std::mt19937 random(42);
        bin.resize((150 + 113) * SectorBytes);
        for (char& b : bin)
            b = char(random() & 0xFF);
        bin += QByteArray(75 * SectorBytes, '\0');
        WriteBytes(dir.filePath(QStringLiteral("disc.bin")), bin);
        WriteBytes(cue, "FILE \"disc.bin\" BINARY\n"
                        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"
                        "  TRACK 03 MODE1/2352\n    INDEX 01 00:03:38\n");
    }
    QByteArray track(int t) const
    {
        return t == 1 ? bin.left(150 * SectorBytes) : bin.mid(150 * SectorBytes, 113 * SectorBytes);
    }
};
