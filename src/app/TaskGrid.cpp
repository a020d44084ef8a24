/*
 * Shows TaskTable as a grid that selects whole rows and cannot be edited, and converts Qt's
 * 0-based indexes to the 1-based row and column numbers the window uses. Mouse releases, double
 * clicks, the space bar and dropped files become signals, and the grid itself acts on none of
 * them. Hover highlighting is shared state: the grid tracks the row under the mouse and hands it
 * to its delegate, which paints it.
 */
#include "TaskGrid.h"

#include "DroppedFiles.h"
#include "TaskGridDelegate.h"

#include "tasks/TaskColumns.h"
#include "tasks/TaskTable.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

TaskGrid::TaskGrid(QWidget* parent)
    : QTableView(parent)
    , m_delegate(new TaskGridDelegate(this))
{
    setObjectName(QStringLiteral("cGrid1"));
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TaskGrid::viewChanged);
}

void TaskGrid::setTaskTable(TaskTable* table)
{
    setModel(table);
    // TaskColumn numbers count from 1 and view columns from 0, hence column - 1; a width of 0 or
    // less keeps the header's default width.
    for (int column = 1; column <= TaskColumn::Count; ++column) {
        const TaskColumnInfo info = ColumnInfo(column);
        setColumnHidden(column - 1, !info.visible);
        if (info.visible && info.width > 0)
            setColumnWidth(column - 1, info.width);
    }
    // The mark column keeps a fixed width that the user cannot drag.
    horizontalHeader()->setSectionResizeMode(TaskColumn::ACT - 1, QHeaderView::Fixed);
}

int TaskGrid::SelectedRow() const
{
    const QModelIndex current = currentIndex();
    // The current row counts only while it is selected; e.g. with rows 3 and 7 selected and the
    // current row 5 deselected by Ctrl+click, the result is 3.
    if (current.isValid() && selectionModel() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row() + 1;
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? 0 : rows.first();
}

QList<int> TaskGrid::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row() + 1;
    // selectedRows() follows selection order, so the list is sorted; frmMain::CmdRemove walks it
    // from the end and relies on ascending order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TaskGrid::SelectRow(int row)
{
    // Rows outside 1..rowCount are ignored, and a grid without a model has nothing to select.
    if (!model() || row < 1 || row > model()->rowCount())
        return;
    // ClearAndSelect with Rows replaces every earlier selection with this one whole row.
    const QModelIndex index = model()->index(row - 1, TaskColumn::File - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QRect TaskGrid::CellBoundary(int row, int column) const
{
    if (!model())
        return {};
    // A row or column out of range gives an invalid index, and so an empty rectangle.
    return visualRect(model()->index(row - 1, column - 1));
}

void TaskGrid::setGridLines(bool on)
{
    setShowGrid(on);
}

void TaskGrid::setHotTrack(bool on)
{
    m_hotTrack = on;
    m_delegate->setHotTrack(on);
    // Turning tracking off clears the stored hover row, so no highlight is left behind.
    if (!on)
        setHoverRow(-1);
    viewport()->update();
}

void TaskGrid::setHoverRow(int row)
{
    // Mouse moves within the same row repaint nothing.
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    m_delegate->setHoverRow(row);
    viewport()->update();
}

void TaskGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hotTrack)
        setHoverRow(indexAt(event->position().toPoint()).row());
    QTableView::mouseMoveEvent(event);
}

void TaskGrid::leaveEvent(QEvent* event)
{
    setHoverRow(-1);
    QTableView::leaveEvent(event);
}

void TaskGrid::keyPressEvent(QKeyEvent* event)
{
    // Only a bare space toggles marks; with modifiers the key keeps its usual behaviour in the
    // view.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        emit toggleMarksRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TaskGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first, so the selection already reflects the click when the window
    // receives the signal.
    QTableView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    emit cellReleased(event->button(), index.isValid() ? index.row() + 1 : 0,
                      index.isValid() ? index.column() + 1 : 0, pos);
}

void TaskGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only the left button counts, and clicks outside the cells emit nothing.
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit cellDoubleClicked(index.row() + 1, index.column() + 1);
}

void TaskGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt refuses a drop unless the drag is accepted both on enter and on every move, and only data
    // carrying files is accepted.
    if (CarriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TaskGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (CarriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TaskGrid::dropEvent(QDropEvent* event)
{
    if (!CarriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QStringList files = DroppedFiles(event->mimeData());
    // A drop whose file list comes out empty emits nothing.
    if (!files.isEmpty())
        emit filesDropped(files);
}

void TaskGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Emitted after the base class has moved the contents, so listeners see cells already at their
    // new places.
    emit viewChanged();
}
