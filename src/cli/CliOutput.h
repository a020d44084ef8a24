#pragma once

#include <QString>

// Lines to standard output and standard error, UTF-8, flushed at once.
void PrintOut(const QString& line);
void PrintErr(const QString& line);
