#pragma once

#include "EngineFailure.h"

#include <QString>

#include <cstddef>
#include <cstdio>

// A buffered output file that turns write errors into engine failures (a full disk is told
// apart from other errors).
class FileWriter
{
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool open(const QString& path, EngineFailure& failure);
    bool write(const void* data, std::size_t bytes, EngineFailure& failure);
    // Writes at an absolute offset and returns to the end.
    bool writeAt(long offset, const void* data, std::size_t bytes, EngineFailure& failure);
    bool close(EngineFailure& failure);
    void abandon();
    long long position() const { return m_written; }

private:
    std::FILE* m_file = nullptr;
    QString m_path;
    long long m_written = 0;
};
