/*
 * Stores the task rows as a vector of 25 strings plus an icon index and shows them to Qt views as
 * a model shifted by one in both directions. m_shownRows counts the rows views have been told of.
 * With redraw off, AddRow only grows the vector, and announcePendingRows later covers the gap with
 * one insertion. Writes to rows not yet announced send no signal, and removing, swapping and
 * clearing announce the held-back rows first, so the model never signals on an index the view does
 * not know.
 */
#include "TaskTable.h"

#include <utility>

TaskTable::TaskTable(QObject* parent)
    : QAbstractTableModel(parent)
{
}

bool TaskTable::valid(int row, int column) const
{
    // Checks against every stored row, including rows views have not been told of yet.
    return row >= 1 && row <= RowCount() && column >= 1 && column <= TaskColumn::Count;
}

void TaskTable::changed(int row, int column)
{
    // A row not yet announced stays silent; views read its contents when its insertion is
    // announced.
    if (!shown(row))
        return;
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at);
    // The bar of column 6 is drawn from column 25.
    if (column == TaskColumn::COL_PERCENT) {
        const QModelIndex bar = index(row - 1, TaskColumn::Progress - 1);
        // Only the fraction role on column 6 is signalled, so the bar repaints without its text
        // being read again.
        emit dataChanged(bar, bar, {ProgressFractionRole});
    }
}

QString TaskTable::Cell(int row, int column) const
{
    if (!valid(row, column))
        return {};
    return m_rows[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column - 1)];
}

bool TaskTable::SetCell(int row, int column, const QString& text)
{
    // The column is checked before any append, so a bad column never leaves an empty new row
    // behind.
    if (column < 1 || column > TaskColumn::Count)
        return false;
    // Only the row just past the end is appended: with 3 rows, row 4 is added, while row 5 fails
    // the check below.
    if (row == RowCount() + 1)
        AddRow();
    if (!valid(row, column))
        return false;
    QString& cell = m_rows[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column - 1)];
    // An unchanged text returns true without a signal.
    if (cell == text)
        return true;
    cell = text;
    changed(row, column);
    return true;
}

bool TaskTable::SetCellBool(int row, int column, bool value)
{
    return SetCell(row, column, QLatin1String(value ? TrueText : FalseText));
}

bool TaskTable::CellIsTrue(int row, int column) const
{
    return Cell(row, column) == QLatin1String(TrueText);
}

int TaskTable::CellIcon(int row) const
{
    if (!valid(row, TaskColumn::ACT))
        return 0;
    return m_rows[static_cast<std::size_t>(row - 1)].icon;
}

bool TaskTable::SetCellIcon(int row, int icon)
{
    // The same append rule as SetCell applies; the new row starts at icon 0 and then takes the
    // given icon.
    if (row == RowCount() + 1)
        AddRow();
    if (!valid(row, TaskColumn::ACT))
        return false;
    int& current = m_rows[static_cast<std::size_t>(row - 1)].icon;
    if (current != icon) {
        current = icon;
        // A row not yet announced still takes the icon and reports success, only without a signal.
        if (!shown(row))
            return true;
        const QModelIndex at = index(row - 1, 0);
        emit dataChanged(at, at, {Qt::DecorationRole, IconIndexRole});
    }
    return true;
}

int TaskTable::AddRow()
{
    const int row = RowCount() + 1;
    // With redraw off the row exists at once but stays outside rowCount() until it is announced.
    if (!m_redraw) {
        m_rows.emplace_back();
        return row;
    }
    // Held-back rows must be announced first, or inserting at row - 1 would leave a gap the view
    // never heard of. With 5 rows of which 3 are shown, adding a sixth first announces view rows
    // 3..4 and then inserts row 5.
    announcePendingRows();
    beginInsertRows(QModelIndex(), row - 1, row - 1);
    m_rows.emplace_back();
    m_shownRows = row;
    endInsertRows();
    return row;
}

void TaskTable::announcePendingRows()
{
    if (m_shownRows >= RowCount())
        return;
    // The model rows run from m_shownRows up to RowCount() - 1.
    beginInsertRows(QModelIndex(), m_shownRows, RowCount() - 1);
    m_shownRows = RowCount();
    endInsertRows();
}

void TaskTable::SetRedraw(bool on)
{
    m_redraw = on;
    if (on)
        announcePendingRows();
}

bool TaskTable::RemoveRow(int row)
{
    if (row < 1 || row > RowCount())
        return false;
    // Announcing first makes row - 1 a view index the view knows before beginRemoveRows.
    announcePendingRows();
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_rows.erase(m_rows.begin() + (row - 1));
    m_shownRows = RowCount();
    endRemoveRows();
    return true;
}

void TaskTable::Clear()
{
    if (m_rows.empty())
        return;
    // A reset drops every row at once instead of signalling each removal.
    beginResetModel();
    m_rows.clear();
    m_shownRows = 0;
    endResetModel();
}

bool TaskTable::SwapRows(int a, int b)
{
    if (a < 1 || a > RowCount() || b < 1 || b > RowCount())
        return false;
    // Swapping a row with itself succeeds without any signal.
    if (a == b)
        return true;
    // Both rows must be known to views before dataChanged names them.
    announcePendingRows();
    std::swap(m_rows[static_cast<std::size_t>(a - 1)], m_rows[static_cast<std::size_t>(b - 1)]);
    for (const int row : {a, b}) {
        emit dataChanged(index(row - 1, 0), index(row - 1, TaskColumn::Count - 1));
    }
    return true;
}

void TaskTable::setMarkIcons(const QList<QIcon>& icons)
{
    m_markIcons = icons;
    // With no rows shown there is no signal, which avoids index(-1, 0).
    if (m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, 0), {Qt::DecorationRole});
}

int TaskTable::rowCount(const QModelIndex& parent) const
{
    // Views see only announced rows, never all of m_rows.
    return parent.isValid() ? 0 : m_shownRows;
}

int TaskTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TaskColumn::Count;
}

QVariant TaskTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    if (!valid(row, column))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Column 1 has no text; its content is only the icon.
        if (column == TaskColumn::ACT)
            return {};
        return Cell(row, column);
    case Qt::ToolTipRole:
        if (column == TaskColumn::File)
            return Cell(row, TaskColumn::COL_SOURCE);
        return {};
    case Qt::DecorationRole: {
        if (column != TaskColumn::ACT)
            return {};
        const int icon = CellIcon(row);
        // Icon 0, or an index beyond the icons set, gives no decoration.
        if (icon >= 1 && icon <= m_markIcons.size())
            return m_markIcons.at(icon - 1);
        return {};
    }
    case IconIndexRole:
        if (column == TaskColumn::ACT)
            return CellIcon(row);
        return {};
    case ProgressFractionRole:
        if (column == TaskColumn::Progress)
            return Cell(row, TaskColumn::COL_PERCENT).toDouble();
        return {};
    case Qt::TextAlignmentRole:
        if (column == TaskColumn::Progress)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TaskTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The vertical header numbers rows from 1, matching the API.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (role == Qt::DisplayRole)
        return ColumnInfo(section + 1).header;
    return {};
}

Qt::ItemFlags TaskTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell can be selected but none can be edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
