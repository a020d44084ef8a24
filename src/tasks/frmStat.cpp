/*
 * Runs the adding dialog. AddToDataBurnList sets up a TaskAdder over the table and the dialog's
 * engine, shows the window and runs a local event loop. A zero-interval single-shot timer starts
 * runSlice, which adds files for up to SliceMs with the table's redraw off. It then either starts
 * the timer again or calls finish, which reports to the TaskWindow, hides the dialog, closes the
 * engine and quits the loop. m_cancel is set by the button, by closing and by Escape, and is
 * passed to the adder between files; m_loop is non-null while adding is under way.
 */
#include "frmStat.h"

#include "TaskAdder.h"
#include "TaskTable.h"
#include "TaskWindow.h"

#include "support/InfoMessage.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmStat::frmStat(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_lblStat(new QLabel(QStringLiteral("Adding"), this))
    , m_cProgressBar1(new QProgressBar(this))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_sliceTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmStat"));
    setWindowTitle(QStringLiteral("Adding"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setWindowModality(Qt::ApplicationModal);
    m_lblStat->setObjectName(QStringLiteral("lblStat"));
    m_lblStat->setTextFormat(Qt::PlainText);
    m_lblStat->setMinimumWidth(440);
    m_cProgressBar1->setObjectName(QStringLiteral("cProgressBar1"));
    m_cProgressBar1->setTextVisible(false);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblStat);
    layout->addWidget(m_cProgressBar1);
    layout->addWidget(m_cmdCancel, 0, Qt::AlignRight);
    resize(475, 87);

    // A timer, not a queued call, starts each slice: timers take turns with the window's
    // other timers and paint requests, so none of them waits for several slices in a row.
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &frmStat::runSlice);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
    m_cannotAdd = [](const QString& text) { ShowInfoMessage(text, false); };
}

frmStat::~frmStat()
{
    m_engine.Close();
}

bool frmStat::CancelRequested() const
{
    return m_cancel;
}

void frmStat::closeEvent(QCloseEvent* event)
{
    m_cancel = true;
    // While files are being added the window stays until the current file is done.
    if (m_loop)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmStat::reject()
{
    m_cancel = true;
    // Escape is handled the same way: it asks for a cancel and closes the dialog only when no
    // adding is running.
    if (!m_loop)
        QDialog::reject();
}

int frmStat::AddToDataBurnList(const QStringList& files, TaskTable& table, TaskWindow* window)
{
    m_cancel = false;
    m_table = &table;
    m_window = window;
    // The wrapper reads m_cannotAdd on each call instead of copying it, so an empty handler leaves
    // refused files unreported.
    m_adder = std::make_unique<TaskAdder>(table, m_engine, [this](const QString& text) {
        if (m_cannotAdd)
            m_cannotAdd(text);
    });
    m_adder->onAdding = [this](const QString& path) {
        const QString text = QStringLiteral("Adding ") + path;
        m_lblStat->setText(text);
        setWindowTitle(text);
    };
    m_adder->Start(files);

    m_cProgressBar1->setMinimum(1);
    m_cProgressBar1->setMaximum(static_cast<int>(files.size()) + 1);
    m_cProgressBar1->setValue(1);
    // Centres the dialog over its owner before it is shown.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();

    QEventLoop loop;
    m_loop = &loop;
    // The first slice runs once the loop is running; exec blocks until finish quits it.
    m_sliceTimer->start();
    loop.exec();
    m_loop = nullptr;
    // Added counts only rows appended, not paths skipped.
    return m_adder->Added();
}

void frmStat::runSlice()
{
    QElapsedTimer slice;
    slice.start();
    // The rows of one slice reach the grid together when the slice ends.
    m_table->SetRedraw(false);
    // The do-while always handles at least one path per slice, even when the slice is already over
    // time.
    do {
        // The cancel is forwarded before each path, so a file already being added is finished
        // first.
        if (m_cancel)
            m_adder->Cancel();
        if (!m_adder->AddNext())
            break;
        m_cProgressBar1->setValue(m_adder->Handled());
    } while (slice.elapsed() < SliceMs);
    m_table->SetRedraw(true);

    // A cancel that came during the last AddNext is forwarded so that AtEnd sees it.
    if (m_cancel)
        m_adder->Cancel();
    // AtEnd is true after a cancel or once every path has been handled; otherwise another slice is
    // scheduled.
    if (m_adder->AtEnd())
        finish();
    else
        m_sliceTimer->start();
}

void frmStat::finish()
{
    if (m_window) {
        const int rows = m_table->RowCount();
        // RowCount covers rows that were in the table before, so the empty panel shows only when
        // the whole table is empty.
        if (rows == 0) {
            m_window->ShowEmptyList(true);
        } else {
            m_window->SelectTaskRow(1);
            m_window->ShowEmptyList(false);
            m_window->SetStatusText(1, QString::number(rows) + QStringLiteral(" Items."));
            m_window->SetStatusText(3, QStringLiteral("Ready."));
        }
    }
    hide();
    m_engine.Close();
    // m_loop is null only when finish runs outside AddToDataBurnList's loop.
    if (m_loop)
        m_loop->quit();
}

int AddToDataBurnList(const QStringList& files, TaskTable& table, QWidget* owner, TaskWindow* window)
{
    // The dialog lives on the stack and is destroyed on return, which closes the engine again in
    // the destructor.
    frmStat stat(owner);
    return stat.AddToDataBurnList(files, table, window);
}
