#pragma once

#include <QTableView>

class TaskGridDelegate;
class TaskTable;

// The grid of the main window over the task table: the seven visible columns, the progress
// bars, one row per task, files dropped from file managers. Mouse actions on its cells are
// reported to the window, which decides what they do.
class TaskGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TaskGrid(QWidget* parent = nullptr);

    // Sets the model and creates the columns: widths, hidden columns 8 to 25.
    void setTaskTable(TaskTable* table);
    TaskGridDelegate* gridDelegate() const { return m_delegate; }

    // The selected row counted from 1 (the current row when it is selected, else the first
    // selected one), 0 when none.
    int SelectedRow() const;
    // Rows counted from 1 whose selection state is on, in ascending order.
    QList<int> SelectedRows() const;
    // Selects exactly this row (from 1) and makes it current and visible.
    void SelectRow(int row);
    // The cell rectangle of (row, column), both from 1, in viewport coordinates.
    QRect CellBoundary(int row, int column) const;

    void setGridLines(bool on);
    void setHotTrack(bool on);

signals:
    // A mouse button was let go over cell (row, column), both from 1 (0 when outside the
    // cells); pos in viewport coordinates.
    void cellReleased(Qt::MouseButton button, int row, int column, const QPoint& pos);
    void cellDoubleClicked(int row, int column);
    void filesDropped(const QStringList& files);
    // The visible area moved (scrolling, column sizes).
    void viewChanged();
    // The space bar: flip the marks of the selected rows.
    void toggleMarksRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setHoverRow(int row);

    TaskGridDelegate* m_delegate;
    bool m_hotTrack = false;
    int m_hoverRow = -1;
};
