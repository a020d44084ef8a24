/*
 * Derives facts for a new task from its source path: a name with the listed characters removed,
 * whether tags are copied for the source's format, and the duration text.
 */
#include "SourceFacts.h"

#include "settings/Options.h"
#include "support/TextHelpers.h"

#include <limits>

QString getLegaName(const QString& text)
{
    QString name = text;
    for (const QChar c : {QLatin1Char(':'), QLatin1Char('?'), QLatin1Char('<'), QLatin1Char('>'),
                          QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char('*'), QLatin1Char('|')}) {
        // Only the first occurrence is removed, so "a:b:c" becomes "ab:c".
        const qsizetype at = name.indexOf(c);
        if (at >= 0)
            name.remove(at, 1);
    }
    return name;
}

bool GetTagsFromSource(const QString& path)
{
    return GetTagsFromSource(path, tOptions);
}

bool GetTagsFromSource(const QString& path, const Options& o)
{
    // At least five characters leaves something before the four-character ending: "x.mp3" is
    // checked, ".mp3" gives false.
    if (path.size() < 5)
        return false;
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".mp3"))
        return o.chkCopyTagsSourceMP3;
    if (ending == QLatin1String(".wma"))
        return o.chkCopyTagsSourceWMA;
    if (ending == QLatin1String(".ogg"))
        return o.chkCopyTagsSourceOGG;
    if (ending == QLatin1String(".ape"))
        return o.chkCopyTagsSourceAPE;
    return false;
}

QString DurationText(qint64 milliseconds)
{
    const qint64 seconds = RoundToSeconds(milliseconds);
    // A negative length or a number of seconds above the qint32 range is shown as zero.
    if (seconds > std::numeric_limits<qint32>::max() || seconds < 0)
        return FormatDuration(0);
    return FormatDuration(static_cast<qint32>(seconds));
}
