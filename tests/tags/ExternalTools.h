#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Independent tools the tag tests compare with.
namespace ExternalTools {

// A Python interpreter that can import mutagen, or empty text.
QString MutagenPython();

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result Run(const QString& program, const QStringList& arguments);

} // namespace ExternalTools
