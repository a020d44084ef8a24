#pragma once

#include "testmain/ProcessRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Independent tools the tag tests compare with.
namespace ExternalTools {

// A Python interpreter that can import mutagen, or empty text.
QString MutagenPython();

using Result = ProcessResult;

Result Run(const QString& program, const QStringList& arguments);

} // namespace ExternalTools
