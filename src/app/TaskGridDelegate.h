#pragma once

#include <QStyledItemDelegate>

// Paints the task grid's cells: the mark icon of column 1 centred, the progress of column 6
// as a bar (a gradient from white to the application colour, as wide as the row's progress
// fraction, framed, with the progress text centred on it), and a light hover highlight on
// the row under the mouse when hot tracking is on.
class TaskGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TaskGridDelegate(QObject* parent = nullptr);

    void setBarColour(qint32 colourValue) { m_barColour = colourValue; }
    qint32 barColour() const { return m_barColour; }
    void setHotTrack(bool on) { m_hotTrack = on; }
    void setHoverRow(int row) { m_hoverRow = row; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The rectangle the bar fills inside a cell: shrunk by 2 on the left, top and right and
    // by 1 at the bottom.
    static QRect BarRect(const QRect& cell);
    // The filled part of the bar for a fraction 0..1.
    static QRect FilledRect(const QRect& bar, double fraction);

private:
    void paintProgress(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    qint32 m_barColour = 0x00C08040; // a calm blue until the options arrive
    bool m_hotTrack = false;
    int m_hoverRow = -1;
};
