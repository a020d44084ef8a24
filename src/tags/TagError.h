#pragma once

#include <QString>

#include <exception>

// A failure of the tag classes: a numeric code (the operating system's error number for file
// failures), the source ("<executable>.<class>") and a readable description.
struct TagError : std::exception
{
    int code = 0;
    QString source;
    QString description;

    TagError(int errorCode, QString errorSource, QString errorDescription);
    const char* what() const noexcept override;

private:
    QByteArray m_what;
};

// "<executable name without extension>.<className>".
QString TagErrorSource(const char* className);

// The error for a failed system call: errno's number and the system's text for it.
TagError SystemTagError(int errorNumber, const char* className);
