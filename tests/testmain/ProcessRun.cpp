/*
 * Runs a program to its end and collects its exit code and both output streams; if it does not
 * start within 10 s or does not finish in time, the default result with exit code -1 and empty
 * output is returned.
 */
#include "ProcessRun.h"

#include <QProcess>

ProcessResult RunProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted(10000))
        return result;
    // Closing standard input makes a program that reads it see end of input instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // A program that ran out of time is killed and given 5 s to go.
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // A crash counts as -1, whatever exit code Qt reports.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
