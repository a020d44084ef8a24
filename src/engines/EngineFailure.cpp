/*
 * Turns errno values and FFmpeg error codes into the engines' failure codes and texts.
 */
#include "EngineFailure.h"

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

EngineFailure WriteFailure(int errnoValue, const QString& what)
{
    EngineFailure f;
    const QString reason = QString::fromLocal8Bit(std::strerror(errnoValue));
    // Out of space, over quota and file too large all count as a full disk; every other errno
    // counts as an unwritable destination.
    if (errnoValue == ENOSPC || errnoValue == EDQUOT || errnoValue == EFBIG)
        f.set(EngineError::DiskFull, QStringLiteral("Not enough disk space to write %1 (%2)").arg(what, reason));
    else
        f.set(EngineError::DestinationUnwritable, QStringLiteral("Cannot write %1 (%2)").arg(what, reason));
    return f;
}

QString AvErrorText(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return QString::fromUtf8(text);
}
