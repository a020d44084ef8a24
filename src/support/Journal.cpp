/*
 * Builds the path of the day's journal file and appends timestamped lines to it, but only when the
 * program home already has a Journal folder.
 */
#include "Journal.h"

#include "ProgramHome.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFile>

QString JournalFilePath()
{
    return ProgramHome::file(QStringLiteral("Journal/"))
        + DateTimeToFileText(ShortDateText(), QString(), true) + QStringLiteral("_Sys.txt");
}

void WriteSysJournal(const QString& message)
{
    if (!QDir(ProgramHome::file(QStringLiteral("Journal"))).exists())
        return;
    QFile file(JournalFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write((TimeText() + QStringLiteral(" : ") + message + QLatin1Char('\n')).toUtf8());
}
