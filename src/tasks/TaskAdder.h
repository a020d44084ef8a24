#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ConversionEngine;
class TaskTable;

// Appends one task per readable audio file to the task table, filled from the file and the
// current options. It works one path per call of AddNext(), so a window can spread a long
// list over many turns of its event loop and honour Cancel between files.
class TaskAdder
{
public:
    // The engine only tests files and reads their length. cannotAdd receives
    // "Cannot add <path>" for every file the engine cannot read.
    TaskAdder(TaskTable& table, ConversionEngine& engine, std::function<void(const QString&)> cannotAdd);

    void Start(const QStringList& files);
    // Handles the next path; false when there is none left or a cancel was asked for. The
    // flag is tested before each path, so the file being added when Cancel comes is finished.
    bool AddNext();
    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }

    int Added() const { return m_added; }
    // Paths handled so far (added or skipped) and in all.
    int Handled() const { return m_next; }
    int Total() const { return static_cast<int>(m_files.size()); }
    bool AtEnd() const { return m_cancel || m_next >= Total(); }

    // Called with the path of each file as it is being added.
    std::function<void(const QString& path)> onAdding;

    // Fills row `row` (which may be RowCount() + 1) for source `path` of `lengthMs`
    // milliseconds and `bytes` bytes, in the table's order of cell writes.
    static void FillTaskRow(TaskTable& table, int row, const QString& path, qint64 lengthMs, qint64 bytes);

private:
    TaskTable& m_table;
    ConversionEngine& m_engine;
    std::function<void(const QString&)> m_cannotAdd;
    QStringList m_files;
    int m_next = 0;
    int m_added = 0;
    int m_firstRow = 0; // R: the row count before this call
    bool m_cancel = false;
};

// "Cannot add " followed by the path.
QString CannotAddText(const QString& path);
