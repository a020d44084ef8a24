/*
 * Paints the task grid's cells in three branches chosen by column. The progress column is drawn
 * entirely by hand. The mark column uses the style for its background and then centres its icon.
 * All other columns go to the standard painter. Before any branch runs, the hover row under hot
 * tracking gets a translucent highlight, and the style's own mouse-over state is removed so the
 * two do not stack.
 */
#include "TaskGridDelegate.h"

#include "support/WindowEffects.h"
#include "tasks/TaskColumns.h"
#include "tasks/TaskTable.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 White = 0x00FFFFFF;

} // namespace

TaskGridDelegate::TaskGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRect TaskGridDelegate::BarRect(const QRect& cell)
{
    return cell.adjusted(2, 2, -2, -1);
}

QRect TaskGridDelegate::FilledRect(const QRect& bar, double fraction)
{
    // NaN or infinite fractions count as 0 before clamping; e.g. a 100-pixel bar at 0.456 fills
    // lround(45.6) = 46 pixels, and at 1.7 it fills all 100.
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    return QRect(bar.left(), bar.top(), static_cast<int>(std::lround(bar.width() * fraction)), bar.height());
}

void TaskGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Selected rows keep their selection colour; the hover tint is the palette's Highlight at
    // alpha 40 of 255.
    const bool hovered = m_hotTrack && index.row() == m_hoverRow && !(opt.state & QStyle::State_Selected);
    if (hovered) {
        QColor hover = opt.palette.color(QPalette::Highlight);
        hover.setAlpha(40);
        painter->fillRect(opt.rect, hover);
    }
    opt.state &= ~QStyle::State_MouseOver;

    const int column = index.column() + 1;
    if (column == TaskColumn::Progress) {
        paintProgress(painter, opt, index);
        return;
    }
    if (column == TaskColumn::ACT) {
        // Selection background, then the mark icon centred in the cell.
        initStyleOption(&opt, index);
        const QIcon icon = opt.icon;
        // The icon is removed from the option so the style draws only the background and
        // selection; it is then painted centred by hand.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // At most 16 pixels, shrinking in cells smaller than 18 pixels; a side of 0 or less draws
        // no icon.
        const int side = std::min({16, opt.rect.height() - 2, opt.rect.width() - 2});
        if (!icon.isNull() && side > 0) {
            const QRect target(opt.rect.center().x() - side / 2 + 1, opt.rect.center().y() - side / 2 + 1, side, side);
            icon.paint(painter, target);
        }
        return;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

void TaskGridDelegate::paintProgress(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));

    const QRect bar = BarRect(option.rect);
    painter->fillRect(bar, Qt::white);
    const double fraction = index.data(TaskTable::ProgressFractionRole).toDouble();
    const QRect filled = FilledRect(bar, fraction);
    if (filled.width() > 0)
        GradientFillRect(*painter, filled, White, m_barColour, 0);

    painter->setPen(QColor(Qt::black));
    painter->setFont(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is elided to 4 pixels less than the bar, so it stays clear of the frame.
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, bar.width() - 4);
    painter->drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, shown);

    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more in width and height, so the rectangle is
    // shrunk by one pixel to keep the frame inside the bar.
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    painter->restore();
}
