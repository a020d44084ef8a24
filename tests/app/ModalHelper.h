#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs an action on the next shown modal window of type T (any modal window by default) as
// soon as it appears; the code under test opens it with exec() right after this call. Other
// modal windows that come and go meanwhile (progress windows) are passed over. Gives up
// after about five seconds.
template <typename T = QWidget>
void OnNextModal(std::function<void(QWidget*)> action, int tries = 250)
{
    QTimer::singleShot(20, [action = std::move(action), tries]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && qobject_cast<T*>(modal)) {
            action(modal);
            return;
        }
        if (tries > 0)
            OnNextModal<T>(std::move(action), tries - 1);
    });
}
