/*
 * Keeps one process-wide table of interface texts, created on first use by table() and shared by
 * every function here. LoadTranslation fills it from a file, TranslationText reads it by number,
 * and ResetTranslation replaces it with an empty one.
 */
#include "Translation.h"

#include "ProgramHome.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr int TableSize = 5000;
constexpr int FileEntries = 1000;
constexpr int ErrFileNotFound = 53;
constexpr int ErrPastEndOfFile = 62;

// The one translation table of the program and its right-to-left switch.
struct TranslationTable
{
    QStringList entries; // entries[0] is entry 1
    bool rightToLeft = false;
};

TranslationTable& table()
{
    static TranslationTable instance;
    return instance;
}

} // namespace

int LoadTranslation(const QString& path)
{
    TranslationTable& t = table();
    // Padded to 5000 empty slots before the file is opened, so even a failed load leaves every
    // number from 1 to 5000 readable.
    while (t.entries.size() < TableSize)
        t.entries.append(QString());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ErrFileNotFound;
    QStringDecoder decode(QStringDecoder::Utf8);
    for (int n = 1; n <= FileEntries; ++n) {
        if (file.atEnd())
            return ErrPastEndOfFile;
        QByteArray line = file.readLine();
        // Stripping "\n" and then "\r" accepts both LF and CRLF line endings.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        t.entries[n - 1] = decode(line);
    }
    if (t.entries.at(9) == QStringLiteral("RTL"))
        t.rightToLeft = true;
    return 0;
}

QString TranslationText(int n)
{
    const TranslationTable& t = table();
    if (n < 1 || n > t.entries.size())
        return {};
    return t.entries.at(n - 1);
}

bool RightToLeft()
{
    return table().rightToLeft;
}

QString TranslationFilePath()
{
    return ProgramHome::file(QStringLiteral("trans/eng.txt"));
}

void ResetTranslation()
{
    table() = TranslationTable{};
}
