#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program home for one test: TREMOLUX_HOME points at a new temporary folder
// while the object lives, and at the previous value afterwards.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
