#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

// The open task properties windows: 101 slots, each free or holding one window. A row's
// window is found again by its caption, which is the row's File text.
class TaskPropertiesSlots
{
public:
    static constexpr int SlotCount = 101;

    // Makes the window for a row (the caller's properties window, not shown yet), or nullptr.
    using Factory = std::function<QWidget*(int row)>;

    // Brings forward the open window captioned `caption`; otherwise puts a new window from
    // the factory into the first free slot and shows it. nullptr when every slot is in use or
    // the factory made nothing.
    QWidget* Open(int row, const QString& caption, const Factory& factory);

    int OpenCount() const;
    QWidget* Find(const QString& caption) const;
    // Closes every window of the table.
    void CloseAll();

private:
    std::array<QPointer<QWidget>, SlotCount> m_slots;
};
