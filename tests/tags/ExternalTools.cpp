/*
 * Runs external programs for the tag tests and finds a Python interpreter that can import
 * mutagen.id3, giving the tests an independent tag reader to compare with.
 */
#include "ExternalTools.h"


namespace ExternalTools {

Result Run(const QString& program, const QStringList& arguments)
{
    return RunProcess(program, arguments, QProcessEnvironment::systemEnvironment(), 60000);
}

QString MutagenPython()
{
    // Probed once per process: the fixed path is tried before PATH, and empty text is cached when
    // neither import succeeds.
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            if (Run(candidate, {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")}).exitCode == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

} // namespace ExternalTools
