#include "ExternalTools.h"

#include <QProcess>

namespace ExternalTools {

Result Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted(10000))
        return result;
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString MutagenPython()
{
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
