/*
 * Builds the exception that the tag classes throw, with a source that names the program and the
 * class.
 */
#include "TagError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

TagError::TagError(int errorCode, QString errorSource, QString errorDescription)
    : code(errorCode), source(std::move(errorSource)), description(std::move(errorDescription)),
      m_what((source + QStringLiteral(": ") + description).toUtf8())
{
}

const char* TagError::what() const noexcept
{
    return m_what.constData();
}

QString TagErrorSource(const char* className)
{
    QString program;
    if (QCoreApplication::instance())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Without an application object, or with an empty program name, the fixed name "tremolux" is
    // used.
    if (program.isEmpty())
        program = QStringLiteral("tremolux");
    return program + QLatin1Char('.') + QLatin1String(className);
}

TagError SystemTagError(int errorNumber, const char* className)
{
    // The description is the C library's text for the error number.
    return TagError(errorNumber, TagErrorSource(className),
                    QString::fromLocal8Bit(std::strerror(errorNumber)));
}
