/*
 * Runs an engine's job on a std::thread and throttles its progress. Both progress and outcome are
 * queued onto the owner's thread, where a QPointer guard drops them once the owner is gone.
 */
#include "JobThread.h"

#include <QMetaObject>

#include <algorithm>

void JobControl::progress(double fraction)
{
    // Example: 0.423 gives 42. A lower or equal percent is dropped, and the first report always
    // passes the time check.
    const int percent = std::clamp(int(fraction * 100.0), 0, 100);
    if (percent <= m_lastPercent)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_lastPercent >= 0 && now - m_lastReport < std::chrono::milliseconds(40))
        return;
    m_lastPercent = percent;
    m_lastReport = now;
    m_report(percent);
}

JobThread::~JobThread() { stopAndWait(); }

void JobThread::start(QObject* owner, Body body, std::function<void(int)> onProgress,
                      std::function<void(const JobOutcome&)> onFinished)
{
    // A joinable std::thread must not be overwritten, so any previous job is ended and joined
    // first.
    stopAndWait();
    m_busy = true;
    m_control = std::make_unique<JobControl>();
    JobControl* control = m_control.get();
    QPointer<QObject> guard(owner);
    control->m_report = [guard, onProgress](int percent) {
        QMetaObject::invokeMethod(guard.data(), [guard, onProgress, percent] { if (guard) onProgress(percent); },
                                  Qt::QueuedConnection);
    };
    m_thread = std::thread([this, control, guard, body = std::move(body), onFinished = std::move(onFinished)] {
        JobOutcome outcome = body(*control);
        // Sent even inside the 40 ms window, so a completed job always reports 100.
        if (outcome.kind == JobOutcome::Done && control->m_lastPercent < 100)
            control->m_report(100);
        QMetaObject::invokeMethod(guard.data(), [this, guard, onFinished, outcome] {
            if (!guard)
                return;
            // Cleared on the owner's thread just before the callback, so busy() stays true until
            // then.
            m_busy = false;
            onFinished(outcome);
        }, Qt::QueuedConnection);
    });
}

void JobThread::requestStop()
{
    if (m_control)
        m_control->m_stop = true;
}

void JobThread::stopAndWait()
{
    requestStop();
    if (m_thread.joinable())
        m_thread.join();
}
