#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs an action on the next modal window as soon as it is shown (the code under test opens
// it with exec() right after this call). Gives up after about five seconds.
inline void OnNextModal(std::function<void(QWidget*)> action, int tries = 250)
{
    QTimer::singleShot(20, [action = std::move(action), tries]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            action(modal);
            return;
        }
        if (tries > 0)
            OnNextModal(std::move(action), tries - 1);
    });
}
