/*
 * Builds a fixed-size frameless splash card with a highlight-coloured title band, a version line
 * and a status line, centred on the primary screen and deleted once closed. FadeIn raises the
 * opacity while pumping events, so a double-click can close and delete the window mid-fade; a
 * guard pointer lets the loop notice and return. setStatus repaints at once so its text shows even
 * while start-up work blocks the event loop.
 */
#include "frmSplash.h"

#include "support/Identity.h"
#include "support/WindowEffects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the window, which is why FadeIn checks its guard pointer after every
    // processEvents call.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(268, 83);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    SetFormIcon(this, QStringLiteral("AAA"), true);

    m_picTitle = new QWidget(this);
    m_picTitle->setObjectName(QStringLiteral("picTitle"));
    m_picTitle->setAutoFillBackground(true);
    QPalette band = m_picTitle->palette();
    band.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
    m_picTitle->setPalette(band);

    m_lblAppTitle = new QLabel(QString::fromLatin1(Identity::ApplicationTitle), m_picTitle);
    m_lblAppTitle->setObjectName(QStringLiteral("lblAppTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    m_lblAppTitle->setFont(titleFont);
    m_lblAppTitle->setStyleSheet(QStringLiteral("color: white;"));
    auto* bandLayout = new QVBoxLayout(m_picTitle);
    bandLayout->setContentsMargins(8, 4, 8, 4);
    bandLayout->addWidget(m_lblAppTitle);

    const QString grey = QStringLiteral("color: rgb(64,64,64);");
    m_lblVersion = new QLabel(QStringLiteral("Version ") + QLatin1String(Identity::ProductVersion), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont versionFont(QStringLiteral("Verdana"));
    versionFont.setPointSizeF(8.25);
    versionFont.setBold(true);
    m_lblVersion->setFont(versionFont);
    m_lblVersion->setStyleSheet(grey);

    m_lblStat = new QLabel(QStringLiteral("Loading..."), this);
    m_lblStat->setObjectName(QStringLiteral("lblStat"));
    m_lblStat->setStyleSheet(grey);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    layout->addWidget(m_picTitle);
    layout->addWidget(m_lblVersion);
    layout->addWidget(m_lblStat);
    layout->setAlignment(m_lblVersion, Qt::AlignLeft);
    m_lblVersion->setContentsMargins(8, 0, 8, 0);
    m_lblStat->setContentsMargins(8, 0, 8, 0);

    // rect() is in local coordinates, so subtracting its centre puts the card's middle on the
    // screen's middle; with no primary screen the window keeps Qt's default position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmSplash::FadeIn()
{
    // Events run while fading, and a double-click may close the window meanwhile.
    const QPointer<frmSplash> self(this);
    // Alpha runs 0, 10, … 250, which is 26 steps, so the loop never reaches 255.
    for (int alpha = 0; alpha < 256; alpha += 10) {
        SetTranslucent(this, alpha);
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < 6) {
            // The 6 ms cap keeps each call short, so the step timer and the guard are checked
            // often.
            QApplication::processEvents(QEventLoop::AllEvents, 6);
            if (!self)
                return;
        }
    }
    // Sets the last step to full opacity, which the loop's steps of 10 never hit.
    SetTranslucent(this, 255);
}

void frmSplash::setStatus(const QString& text)
{
    m_lblStat->setText(text);
    // repaint paints immediately rather than queuing an update.
    m_lblStat->repaint();
}

QString frmSplash::status() const
{
    return m_lblStat->text();
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the card's own background closes it, not the title band or the labels.
    if (childAt(event->position().toPoint()) == nullptr)
        close();
}
