/*
 * Draws and runs a balloon tip window. Setters that change size or content call relayout(), which
 * measures the title, icon, close cross and text, sizes the widget and builds the outline used
 * both as window mask and as drawn border. Colour setters only repaint. Show() places the tip and
 * starts a 100 ms timer that polls checkTimeOut(); both a mouse press and the time-out end in
 * Hide().
 */
#include "tipPopup.h"

#include "WindowEffects.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace {

constexpr qint64 SystemColour = 0x80000000LL;
constexpr qint64 TooltipBackground = SystemColour | 24;
constexpr qint64 TooltipText = SystemColour | 23;
constexpr int IconSize = 16;
constexpr int TextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

} // namespace

// Both colours start as system colour numbers 24 and 23, which ColourFromValue resolves through
// the palette to the tooltip background and tooltip text.
tipPopup::tipPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_backColor(TooltipBackground)
    , m_foreColor(TooltipText)
{
    setObjectName(QStringLiteral("tipPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setFocusPolicy(Qt::NoFocus);
    m_font = QFont(QStringLiteral("Tahoma"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPointSizeF(QApplication::font().pointSizeF());
    m_timer.setInterval(TimeOutCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &tipPopup::checkTimeOut);
    relayout();
}

tipPopup::~tipPopup()
{
    Hide();
}

void tipPopup::setTitle(const QString& title)
{
    m_title = title;
    relayout();
}

void tipPopup::setText(const QString& text)
{
    m_text = text;
    relayout();
}

void tipPopup::setStandardIcon(qint32 icon)
{
    m_standardIcon = icon;
    relayout();
}

void tipPopup::setBackColor(qint64 colour)
{
    m_backColor = colour;
    update();
}

void tipPopup::setForeColor(qint64 colour)
{
    m_foreColor = colour;
    update();
}

void tipPopup::setTipFont(const QFont& font)
{
    m_font = font;
    relayout();
}

void tipPopup::setShowCloseButton(bool on)
{
    m_showCloseButton = on;
    relayout();
}

void tipPopup::setImageList(const QList<QIcon>& images)
{
    m_images = images;
    relayout();
}

void tipPopup::setIconIndex(int index)
{
    m_iconIndex = index;
    relayout();
}

bool tipPopup::hasIcon() const
{
    // A standard number from 32513 to 32516 counts first. An image list counts with any index from
    // 0 upward, so with the default index 0, simply setting images shows the first one.
    const bool standard = m_standardIcon >= IconError && m_standardIcon <= IconInformation;
    const bool listed = !m_images.isEmpty() && m_iconIndex >= 0;
    return standard || listed;
}

QIcon tipPopup::currentIcon() const
{
    QStyle* s = style();
    switch (m_standardIcon) {
    case IconError: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case IconQuestion: return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    case IconWarning: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case IconInformation: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    default: break;
    }
    if (m_iconIndex >= 0 && m_iconIndex < m_images.size())
        return m_images.at(m_iconIndex);
    return {};
}

QFont tipPopup::boldFont() const
{
    QFont bold = m_font;
    bold.setBold(true);
    return bold;
}

void tipPopup::relayout()
{
    int w = 0;
    int h = 0;
    if (!m_title.isEmpty()) {
        const QFontMetrics bold(boldFont());
        w = bold.horizontalAdvance(m_title);
        h = bold.height();
    }
    m_titleRect = QRect(4, 4, w, h);
    int width = w;
    int height = h;
    if (m_showCloseButton) {
        m_titleRect.translate(20, 0);
        height = std::max(height, 20);
        width += 40;
    } else {
        width += 16;
    }
    if (hasIcon()) {
        m_titleRect.translate(24, 0);
        width += 24;
        if (height < 20) {
            // Centres the title vertically in the 20-pixel icon row: a title 14 pixels high moves
            // down 3.
            m_titleRect.translate(0, (20 - h) / 2);
            height = 20;
        }
    }
    width = std::max(width, MinimumWidth);

    const int textTop = height + 4;
    // The room's height is what remains of 512, but boundingRect returns the full height of the
    // wrapped text, and that height becomes the text rectangle's height.
    const QRect room(8, textTop, width - 16, std::max(0, MinimumWidth - textTop));
    const QRect measured = m_text.isEmpty()
        ? QRect(room.left(), textTop, room.width(), 0)
        : QFontMetrics(m_font).boundingRect(room, TextFlags, m_text);
    m_textRect = QRect(8, textTop, width - 16, measured.height());

    m_width = width;
    // Worked example with no title, icon or close button and one 15-pixel text line: the width of
    // 16 is raised to 512, the text starts at 4, and the height is 4 + 15 + 16 (pointer) + 8 = 43.
    m_height = m_textRect.top() + m_textRect.height() + PointerHeight + 8;

    // The body from the pointer band down, and the pointer with its point 32 pixels in.
    QPainterPath body;
    body.addRoundedRect(QRectF(0, PointerHeight, m_width, m_height - PointerHeight), CornerSize / 2.0,
                        CornerSize / 2.0);
    QPainterPath pointer;
    // The triangle reaches one pixel into the body (y 17, against the body's top at 16), so the
    // union forms a single outline.
    pointer.addPolygon(QPolygonF({QPointF(32, 0), QPointF(32, PointerHeight + 1), QPointF(48, PointerHeight + 1)}));
    pointer.closeSubpath();
    m_shape = body.united(pointer);

    resize(m_width, m_height);
    // The mask limits the window's painting and its mouse area to the balloon outline.
    setMask(QRegion(m_shape.toFillPolygon().toPolygon()));
    update();
}

void tipPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor back = ColourFromValue(m_backColor);
    const QColor fore = ColourFromValue(m_foreColor);
    painter.fillRect(rect(), back.isValid() ? back : palette().color(QPalette::ToolTipBase));
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    // Offset by half a pixel so the 1-pixel antialiased border falls on whole pixels.
    painter.drawPath(m_shape.translated(0.5, 0.5));

    // From here on, drawing uses body coordinates, the same ones m_titleRect and m_textRect are
    // stored in.
    painter.translate(0, PointerHeight);
    if (hasIcon()) {
        const QIcon icon = currentIcon();
        if (!icon.isNull())
            icon.paint(&painter, QRect(8, 4, IconSize, IconSize));
    }
    if (m_showCloseButton) {
        const QRect cross(m_width - 20, 6, 10, 10);
        painter.setPen(QPen(fore.isValid() ? fore : palette().color(QPalette::ToolTipText), 1.5));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
    painter.setPen(fore.isValid() ? fore : palette().color(QPalette::ToolTipText));
    if (!m_title.isEmpty()) {
        painter.setFont(boldFont());
        painter.drawText(m_titleRect.adjusted(0, 0, 2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_title);
    }
    painter.setFont(m_font);
    painter.drawText(m_textRect, TextFlags, m_text);
}

void tipPopup::mousePressEvent(QMouseEvent* event)
{
    // Accepted in every case, so the press does not reach widgets below. Hide() runs before Click,
    // so a handler already sees Showing() as false and may show the tip again.
    event->accept();
    if (!m_showing)
        return;
    Hide();
    emit Click();
}

void tipPopup::Show(QWidget* window, int x, int y)
{
    const QPoint at = window ? window->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // Laid out first because the geometry uses the size that relayout() computes from the current
    // contents.
    relayout();
    setGeometry(QRect(at, QSize(m_width, m_height)));
    show();
    raise();
    update();
    m_showing = true;
    if (m_timeOut >= 0) {
        m_shownAt.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void tipPopup::Hide()
{
    m_timer.stop();
    if (!m_showing)
        return;
    hide();
    m_showing = false;
}

void tipPopup::checkTimeOut()
{
    if (!m_showing || m_timeOut < 0) {
        m_timer.stop();
        return;
    }
    // Polled every 100 ms, so a 250 ms time-out hides the tip at the first tick after 250 ms have
    // passed, about 300 ms after showing. If the time-out is set negative while the tip is
    // showing, the timer stops at the next tick.
    if (m_shownAt.elapsed() > m_timeOut) {
        Hide();
        emit TimedOut();
    }
}
