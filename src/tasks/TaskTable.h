#pragma once

#include "TaskColumns.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// The task table: one row per source file, 25 text columns (see TaskColumns.h) addressed by
// (row, column) counted from 1. Column 1 carries no text, only an icon index (the mark).
//
// As a Qt model, row r / column c of the API is model index (r - 1, c - 1). Views read:
//  - Qt::DisplayRole: the cell's text (nothing for column 1);
//  - Qt::DecorationRole on column 1: the icon set with setMarkIcons() for the cell's index;
//  - IconIndexRole on column 1: the icon index (1 marked, 2 not marked);
//  - ProgressFractionRole on column 6: column 25 as a number 0..1 for the progress bar;
//  - Qt::TextAlignmentRole: centred for column 6, left otherwise.
// Every change emits the usual model signals, so a view over it repaints by itself.
class TaskTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        IconIndexRole = Qt::UserRole + 1,
        ProgressFractionRole,
    };

    explicit TaskTable(QObject* parent = nullptr);

    // Rows 1..RowCount().
    int RowCount() const { return static_cast<int>(m_rows.size()); }

    // The text of a cell; "" outside the table.
    QString Cell(int row, int column) const;
    // Writes a cell. Writing a cell of row RowCount() + 1 appends that row first (a new row
    // starts with every text empty and icon 0). Anything further out is refused (false).
    bool SetCell(int row, int column, const QString& text);
    // A Boolean cell: "True" or "False".
    bool SetCellBool(int row, int column, bool value);
    // Readers of Boolean cells: true only for the text "True".
    bool CellIsTrue(int row, int column) const;

    // The icon index of column 1; 0 outside the table.
    int CellIcon(int row) const;
    bool SetCellIcon(int row, int icon);

    // Appends an empty row and returns its number.
    int AddRow();
    // Removes one row; later rows move up by one.
    bool RemoveRow(int row);
    void Clear();
    // Exchanges every column of two rows, the icon of column 1 included.
    bool SwapRows(int a, int b);

    // Icons for column 1: icon index n shows icons[n - 1].
    void setMarkIcons(const QList<QIcon>& icons);

    // With redraw off, appended rows are part of the table (RowCount(), Cell(), ...) but views
    // learn of them only when redraw is switched on again, all at once: a long list of files
    // costs one insertion for the view instead of one per row. Removing, swapping and clearing
    // announce the held-back rows first.
    void SetRedraw(bool on);
    bool Redraw() const { return m_redraw; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row
    {
        std::array<QString, TaskColumn::Count> cells;
        int icon = 0;
    };
    bool valid(int row, int column) const;
    bool shown(int row) const { return row >= 1 && row <= m_shownRows; }
    void changed(int row, int column);
    void announcePendingRows();

    std::vector<Row> m_rows;
    int m_shownRows = 0; // rows the views know of
    bool m_redraw = true;
    QList<QIcon> m_markIcons;
};
