#pragma once

#include "engines/ConversionEngine.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TaskAdder;
class TaskTable;
class TaskWindow;

// The small window shown while files are added to the task table: the file being added, a
// progress bar and Cancel. It owns the engine that tests each file. The adding runs in short
// slices on the event loop, so the window and its owner keep painting and Cancel is heard
// between files; the owner takes no input meanwhile (the window is modal while shown).
class frmStat : public QDialog
{
    Q_OBJECT
public:
    explicit frmStat(QWidget* owner = nullptr);
    ~frmStat() override;

    // Appends a row per readable file, then tells the window about the table (empty-list
    // panel, row 1 selected, status panels) and hides. Returns the number of rows added.
    int AddToDataBurnList(const QStringList& files, TaskTable& table, TaskWindow* window);

    bool CancelRequested() const;
    // Where "Cannot add <path>" goes; an information box unless set.
    void setCannotAddHandler(std::function<void(const QString&)> handler) { m_cannotAdd = std::move(handler); }
    // The longest a slice of adding may keep the event loop, in milliseconds.
    static constexpr int SliceMs = 8;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void runSlice();
    void finish();

    QLabel* m_lblStat;
    QProgressBar* m_cProgressBar1;
    QPushButton* m_cmdCancel;
    QTimer* m_sliceTimer;
    ConversionEngine m_engine;
    std::unique_ptr<TaskAdder> m_adder;
    std::function<void(const QString&)> m_cannotAdd;
    TaskTable* m_table = nullptr;
    TaskWindow* m_window = nullptr;
    QEventLoop* m_loop = nullptr;
    bool m_cancel = false;
};

// The callers' one call: shows frmStat over the owner, adds the files, and closes it again.
int AddToDataBurnList(const QStringList& files, TaskTable& table, QWidget* owner, TaskWindow* window);
