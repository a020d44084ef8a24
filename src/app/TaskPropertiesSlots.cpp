/*
 * Keeps at most SlotCount properties windows in guarded pointers, and a slot frees itself once its
 * window deletes itself on close. Open first looks for a window with the given caption and reuses
 * it, so two rows with the same File text share one window.
 */
#include "TaskPropertiesSlots.h"

QWidget* TaskPropertiesSlots::Find(const QString& caption) const
{
    for (const QPointer<QWidget>& window : m_slots) {
        // The first live window with this caption wins; destroyed windows read as null and are
        // skipped.
        if (window && window->windowTitle() == caption)
            return window;
    }
    return nullptr;
}

QWidget* TaskPropertiesSlots::Open(int row, const QString& caption, const Factory& factory)
{
    if (QWidget* open = Find(caption)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    if (!factory)
        return nullptr;
    for (QPointer<QWidget>& slot : m_slots) {
        if (slot)
            continue;
        QWidget* window = factory(row);
        if (!window)
            return nullptr;
        // The window is deleted when it closes, which nulls this QPointer and frees the slot.
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        slot = window;
        window->show();
        return window;
    }
    return nullptr;
}

int TaskPropertiesSlots::OpenCount() const
{
    int count = 0;
    for (const QPointer<QWidget>& window : m_slots)
        count += window ? 1 : 0;
    return count;
}

void TaskPropertiesSlots::CloseAll()
{
    for (QPointer<QWidget>& window : m_slots) {
        if (window)
            window->close(); // the window deletes itself on close
        window.clear();
    }
}
