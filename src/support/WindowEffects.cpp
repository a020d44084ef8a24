/*
 * Holds the main window's on-top switch and moves windows into or out of the topmost band,
 * converting stored layout units to pixels. It also sets whole-window opacity and finds icons in
 * the ":/icons/" resources by base name. Stored colour values and system colour numbers are turned
 * into colours through the application palette, and two-colour gradients are painted from them.
 */
#include "WindowEffects.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {

bool& topMostSwitch()
{
    static bool on = false; // the on-top switch of the main window
    return on;
}

int layoutToPixels(int units)
{
    // Divides by the fixed factor 15 and rounds to the nearest pixel: 1500 units give 100 pixels,
    // and 7 units give 0.
    return static_cast<int>(std::lround(units / 15.0));
}

} // namespace

bool TopMostSwitch()
{
    return topMostSwitch();
}

void SetTopMost(QWidget* window, bool on, const QRect& layoutUnitsGeometry)
{
    topMostSwitch() = on;
    if (!window)
        return;
    const QRect pixels(layoutToPixels(layoutUnitsGeometry.x()), layoutToPixels(layoutUnitsGeometry.y()),
                       layoutToPixels(layoutUnitsGeometry.width()),
                       layoutToPixels(layoutUnitsGeometry.height()));
    // Changing the stay-on-top flag hides a visible window in Qt, so the window is shown again at
    // once. The attribute keeps that show from taking focus, and it is cleared afterwards.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(pixels);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void SetTopMost(QWidget* window, bool on)
{
    if (!window) {
        topMostSwitch() = on;
        return;
    }
    const QRect g = window->geometry();
    // The pixel geometry is multiplied by 15 so that the conversion above gives back the same
    // pixels.
    SetTopMost(window, on, QRect(g.x() * 15, g.y() * 15, g.width() * 15, g.height() * 15));
}

qint32 SetTranslucent(QWidget* window, int alpha)
{
    if (alpha < 0 || alpha > 255)
        return -1;
    if (!window)
        return 2;
    // An alpha of 128 gives an opacity of about 0.502. A null window returns 2 before anything is
    // changed.
    window->setWindowOpacity(alpha / 255.0);
    return 0;
}

qint32 ClearTranslucent(QWidget* window)
{
    if (!window)
        return 2;
    window->setWindowOpacity(1.0);
    return 0;
}

QIcon ProgramIcon(const QString& iconName)
{
    static const QString folder = QStringLiteral(":/icons/");
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        // Compares only the part up to the first dot and ignores case, so "GEARS" finds
        // "gears.png". The first match in the folder listing wins.
        const QString base = entry.section(QLatin1Char('.'), 0, 0);
        if (base.compare(iconName, Qt::CaseInsensitive) == 0)
            return QIcon(folder + entry);
    }
    return {};
}

void SetFormIcon(QWidget* window, const QString& iconName, bool alsoForOwner)
{
    if (!window)
        return;
    const QIcon icon = ProgramIcon(iconName);
    if (icon.isNull())
        return;
    if (alsoForOwner) {
        QWidget* owner = window;
        // Climbs from each parent to its top-level window until it reaches a window without a
        // parent, and that window gets the icon.
        while (owner->parentWidget())
            owner = owner->parentWidget()->window();
        owner->setWindowIcon(icon);
        // The application icon stands in for the hidden owner window whose icon the task bar shows.
        QApplication::setWindowIcon(icon);
    }
    window->setWindowIcon(icon);
}

qint64 OleColorToRgb(qint64 colour)
{
    // Negative 32-bit values are the same bit pattern as system colour numbers.
    if (colour < -0x80000000LL || colour > 0xFFFFFFFFLL)
        return -1;
    const quint32 value = static_cast<quint32>(colour);
    // With the top bit clear, the value is plain RGB and is valid only when its highest byte is
    // zero. With the top bit set, the low byte selects the system colour, so 0x80000005 gives the
    // palette's Base colour.
    if ((value & 0x80000000u) == 0)
        return (value & 0xFF000000u) ? -1 : static_cast<qint64>(value);
    // System colours by their classic indices, taken from the application's palette.
    const QPalette p = QApplication::palette();
    QColor c;
    switch (value & 0xFFu) {
    case 5: c = p.color(QPalette::Base); break;              // window background
    case 8: c = p.color(QPalette::Text); break;              // window text
    case 13: c = p.color(QPalette::Highlight); break;        // highlight
    case 14: c = p.color(QPalette::HighlightedText); break;  // highlighted text
    case 15: c = p.color(QPalette::Button); break;           // button face
    case 16: c = p.color(QPalette::Dark); break;             // button shadow
    case 17: c = p.color(QPalette::Disabled, QPalette::Text); break; // grey text
    case 18: c = p.color(QPalette::ButtonText); break;       // button text
    case 20: c = p.color(QPalette::Light); break;            // button highlight
    case 24: c = p.color(QPalette::ToolTipBase); break;      // info background
    case 23: c = p.color(QPalette::ToolTipText); break;      // info text
    case 1: case 2: case 3: c = p.color(QPalette::Window); break;
    default:
        return -1;
    }
    return ColourToValue(c);
}

QColor ColourFromValue(qint64 colour)
{
    const qint64 rgb = OleColorToRgb(colour);
    if (rgb < 0)
        return {};
    // Red comes from the low byte, green from the next byte and blue from the third, the inverse
    // of ColourToValue.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

qint32 ColourToValue(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void GradientFillRect(QPainter& painter, const QRect& rect, qint64 colourFrom, qint64 colourTo,
                      int direction)
{
    const QColor from = ColourFromValue(colourFrom);
    const QColor to = ColourFromValue(colourTo);
    // When either colour is invalid, no gradient is drawn: a valid end colour fills the rectangle
    // on its own, and otherwise nothing is painted. Any direction other than 1 runs left to right.
    if (!from.isValid() || !to.isValid()) {
        if (to.isValid())
            painter.fillRect(rect, to);
        return;
    }
    QLinearGradient gradient(rect.topLeft(), direction == 1 ? rect.bottomLeft() : rect.topRight());
    gradient.setColorAt(0.0, from);
    gradient.setColorAt(1.0, to);
    painter.fillRect(rect, gradient);
}
