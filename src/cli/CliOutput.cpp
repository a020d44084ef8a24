/*
 * Each function writes one newline-ended UTF-8 line and flushes at once, so stdout and stderr
 * lines keep their call order.
 */
#include "CliOutput.h"

#include <cstdio>

void PrintOut(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void PrintErr(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}
