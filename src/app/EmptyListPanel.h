#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;

// The white notice shown over the task grid while the list is empty: "Empty list." and how
// to fill it. Files dropped on it (or its labels) are handed on like drops on the grid.
class EmptyListPanel : public QFrame
{
    Q_OBJECT
public:
    explicit EmptyListPanel(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* m_lblEmptylist;
    QLabel* m_lblAddorDrag;
};
