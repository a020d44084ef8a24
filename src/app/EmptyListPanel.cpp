/*
 * Builds a white, frameless notice of two centred labels, a larger bold dark line over a grey
 * hint, and turns drops on it into a filesDropped signal. Drag enter and drag move accept any drag
 * with at least one local-file URL. The drop then keeps only the existing non-empty files and
 * emits them only when some remain.
 */
#include "EmptyListPanel.h"

#include "DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QVBoxLayout>

EmptyListPanel::EmptyListPanel(QWidget* parent)
    : QFrame(parent)
    , m_lblEmptylist(new QLabel(QStringLiteral("Empty list."), this))
    , m_lblAddorDrag(new QLabel(QStringLiteral("Add or Drag and Drop audio files to here."), this))
{
    setObjectName(QStringLiteral("picEmptyMsg"));
    m_lblEmptylist->setObjectName(QStringLiteral("lblEmptylist"));
    m_lblAddorDrag->setObjectName(QStringLiteral("lblAddorDrag"));
    setFrameShape(QFrame::NoFrame);
    // Auto-fill paints the Window colour set below, which is what makes the panel white.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    QFont big = m_lblEmptylist->font();
    // A 9 pt font, for example, becomes 13.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_lblEmptylist->setFont(big);
    QPalette grey = m_lblAddorDrag->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_lblAddorDrag->setPalette(grey);
    QPalette dark = m_lblEmptylist->palette();
    dark.setColor(QPalette::WindowText, QColor(96, 96, 96));
    m_lblEmptylist->setPalette(dark);
    m_lblEmptylist->setAlignment(Qt::AlignCenter);
    m_lblAddorDrag->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(m_lblEmptylist);
    layout->addWidget(m_lblAddorDrag);
    setAcceptDrops(true);
    adjustSize();
}

void EmptyListPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (CarriesFiles(event->mimeData()))
        event->acceptProposedAction();
}

void EmptyListPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (CarriesFiles(event->mimeData()))
        event->acceptProposedAction();
}

void EmptyListPanel::dropEvent(QDropEvent* event)
{
    if (!CarriesFiles(event->mimeData()))
        return;
    // The drop is accepted once any local file is present, even if none passes DroppedFiles'
    // filter; in that case nothing is emitted.
    event->acceptProposedAction();
    const QStringList files = DroppedFiles(event->mimeData());
    if (!files.isEmpty())
        emit filesDropped(files);
}
