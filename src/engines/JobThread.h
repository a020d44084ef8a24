#pragma once

#include "EngineFailure.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// How a job ended.
struct JobOutcome
{
    enum Kind { Done, Stopped, Failed } kind = Done;
    EngineFailure failure;
};

// What a running job sees: whether it should stop, and where to report progress. Progress is
// passed on only when the whole percent rises, at most every 40 ms.
class JobControl
{
public:
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    void progress(double fraction);

private:
    friend class JobThread;
    std::atomic<bool> m_stop{false};
    std::function<void(int)> m_report;
    int m_lastPercent = -1;
    std::chrono::steady_clock::time_point m_lastReport{};
};

// Runs one job at a time on a worker thread and hands its progress and its outcome to
// callbacks that run on the owner's thread, queued, so they never arrive before start()
// has returned. Destroying the thread stops and waits for a running job; its pending
// callbacks are then dropped with the owner.
class JobThread
{
public:
    using Body = std::function<JobOutcome(JobControl&)>;
    JobThread() = default;
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void start(QObject* owner, Body body, std::function<void(int)> onProgress,
               std::function<void(const JobOutcome&)> onFinished);
    void requestStop();
    // Stops a running job and waits until its thread has ended.
    void stopAndWait();
    // True from start() until the finished callback has run.
    bool busy() const { return m_busy; }

private:
    std::thread m_thread;
    std::unique_ptr<JobControl> m_control;
    bool m_busy = false;
};

// Starts a job of an engine whose progress and end become its Progress, Done, Stopped and
// Failed signals.
template <typename Engine>
void StartEngineJob(JobThread& thread, Engine* engine, JobThread::Body body)
{
    thread.start(
        engine, std::move(body), [engine](int percent) { emit engine->Progress(percent); },
        [engine](const JobOutcome& outcome) {
            switch (outcome.kind) {
            case JobOutcome::Done: emit engine->Done(); break;
            case JobOutcome::Stopped: emit engine->Stopped(); break;
            case JobOutcome::Failed: emit engine->Failed(outcome.failure.code, outcome.failure.text); break;
            }
        });
}
