/*
 * Chooses a task's default target format from the last four characters of the source name, read
 * from the loaded options.
 */
#include "DefaultTargetFormat.h"

#include "Options.h"

QString DefaultTargetFormat(const QString& fileName)
{
    // The name needs at least one character before its extension, so ".wav" alone gives "".
    if (fileName.size() <= 4)
        return {};
    // Lowercasing makes "SONG.WAV" match ".wav".
    const QString ending = fileName.right(4).toLower();
    const ConvertsOptions& c = tOptions.Converts;
    if (ending == QStringLiteral(".wav"))
        return c.cboDefaultConvWAV;
    if (ending == QStringLiteral(".mp3"))
        return c.CboDefaultConvMP3;
    if (ending == QStringLiteral(".wma"))
        return c.cboDefaultConvWMA;
    if (ending == QStringLiteral(".ogg"))
        return c.cboDefaultConvOGG;
    if (ending == QStringLiteral(".ape"))
        return c.cboDefaultConvAPE;
    return {};
}
