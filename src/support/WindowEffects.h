#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// How top-level windows look and where they stay.

// Whether the main window was last set to stay on top.
bool TopMostSwitch();

// Puts the window into the topmost band (or back), keeping its geometry. The geometry is
// given in layout units of 1/1440 inch and turned into pixels with the fixed factor 15.
void SetTopMost(QWidget* window, bool on, const QRect& layoutUnitsGeometry);
// The same, with the window's current pixel geometry.
void SetTopMost(QWidget* window, bool on);

// Whole-window opacity 0 (invisible) .. 255 (opaque). -1 for an alpha out of range, 2 when the
// window system cannot do it, else 0.
qint32 SetTranslucent(QWidget* window, int alpha);
// Opaque again. 0, or 2 on failure.
qint32 ClearTranslucent(QWidget* window);

// Sets the window icon from the program's icon resources by name ("AAA", "gears", "replace2",
// "cd_ripper16", "text_align_left"), looked up without regard to case; also on the top of the
// owner chain when alsoForOwner. An unknown name leaves the icons as they are.
void SetFormIcon(QWidget* window, const QString& iconName, bool alsoForOwner);
// The icon resource of that name, or a null icon.
class QIcon;
QIcon ProgramIcon(const QString& iconName);

// Two-colour gradient: direction 0 left to right, 1 top to bottom. Colours are colour values
// as stored in the options (red in the low byte) or system colour numbers.
void GradientFillRect(QPainter& painter, const QRect& rect, qint64 colourFrom, qint64 colourTo,
                      int direction);

// A stored colour value (red in the low byte) or a system colour number (0x80000000 | index)
// as plain RGB (red in the low byte); -1 when it names no colour.
qint64 OleColorToRgb(qint64 colour);
// The same as a QColor (invalid for -1).
QColor ColourFromValue(qint64 colour);
// A QColor as a stored colour value, red in the low byte.
qint32 ColourToValue(const QColor& colour);
