/*
 * Shows a stay-on-top countdown before shutting the computer down. StartShutDown loads the
 * seconds, starts a one-second timer and ticks once at once. Each Tick shows the remaining count
 * and steps it down; at 0 it stops the timer and calls ShutDown. ShutDown runs at most once: it
 * asks the ShutdownService to shut down, then closes this window and the main window. Cancel,
 * Shutdown Now and any other close stop the timer first.
 */
#include "frmTurnOff.h"

#include "Shutdown.h"

#include "support/Identity.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

frmTurnOff::frmTurnOff(ShutdownService& shutdown, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_shutdown(shutdown)
    , m_mainWindow(mainWindow)
    , m_lblSecToShutDown(new QLabel(QStringLiteral("100"), this))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_cmdTurnOffNow(new QPushButton(QStringLiteral("Shutdown Now"), this))
    , m_timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTurnOff"));
    setWindowTitle(QStringLiteral("Turn Off Computer"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/AAA.svg")));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The window appears without taking the focus from the window in front.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* lblStatus = new QLabel(QStringLiteral("Computer will shutdown in"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblSecToShutDown->setObjectName(QStringLiteral("lblSecToShutDown"));
    m_lblSecToShutDown->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblSecToShutDown->font();
    bold.setBold(true);
    m_lblSecToShutDown->setFont(bold);
    auto* lblSeconds = new QLabel(QStringLiteral("Seconds"), this);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    auto* lblApplInfo = new QLabel(QLatin1String(Identity::ApplicationTitle), this);
    lblApplInfo->setObjectName(QStringLiteral("lblApplInfo"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(6.75);
    lblApplInfo->setFont(small);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdTurnOffNow->setObjectName(QStringLiteral("cmdTurnOffNow"));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick per second, each lowering the count by one.
    m_timer1->setInterval(1000);

    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addWidget(lblStatus);
    top->addWidget(m_lblSecToShutDown);
    top->addWidget(lblSeconds);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblApplInfo, 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(m_cmdCancel);
    bottom->addWidget(m_cmdTurnOffNow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    resize(349, 104);

    connect(m_timer1, &QTimer::timeout, this, &frmTurnOff::Tick);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_timer1->stop();
        close();
    });
    connect(m_cmdTurnOffNow, &QPushButton::clicked, this, [this] {
        m_timer1->stop();
        // The label shows 0 before the shutdown starts.
        m_lNumOfSecToShutDown = 0;
        m_lblSecToShutDown->setText(QStringLiteral("0"));
        ShutDown();
    });
    // Closing the window any other way is a cancel too.
    connect(this, &QDialog::finished, m_timer1, &QTimer::stop);
}

bool frmTurnOff::IsCounting() const
{
    // False once the timer has stopped: at 0, on Cancel, on Shutdown Now or when the window
    // closes.
    return m_timer1->isActive();
}

void frmTurnOff::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base showEvent runs first; the window is then centred on the available area of its
    // screen each time it is shown.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmTurnOff::StartShutDown(int seconds)
{
    m_lNumOfSecToShutDown = seconds;
    m_lblSecToShutDown->setText(QString::number(seconds));
    m_timer1->start();
    // The immediate tick shows the count and lowers it. With 3 seconds the label shows 3, then
    // after 1, 2 and 3 seconds it shows 2, 1 and 0, and the tick that shows 0 shuts down. With 0
    // seconds this first tick shuts down at once.
    Tick();
}

void frmTurnOff::Tick()
{
    m_lblSecToShutDown->setText(QString::number(m_lNumOfSecToShutDown));
    if (m_lNumOfSecToShutDown > 0) {
        --m_lNumOfSecToShutDown;
    } else {
        m_timer1->stop();
        ShutDown();
    }
}

void frmTurnOff::ShutDown()
{
    // m_shuttingDown keeps a button click that follows the final tick from shutting down a second
    // time.
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    m_timer1->stop();
    // A refusal changes nothing here: the program still ends.
    ShutdownSystem(m_shutdown);
    // Closing the dialog ends exec in StartShutdownCountdown.
    close();
    // Without a main window only this dialog closes.
    if (m_mainWindow)
        m_mainWindow->close();
}

void StartShutdownCountdown(int seconds, ShutdownService& shutdown, QWidget* mainWindow)
{
    // No parent widget is passed; the window lives on the stack for the length of the countdown.
    frmTurnOff window(shutdown, mainWindow);
    window.StartShutDown(seconds);
    // exec blocks until Cancel, a close or ShutDown closes the window.
    if (window.IsCounting()) // a count of 0 has already shut down
        window.exec();
}
