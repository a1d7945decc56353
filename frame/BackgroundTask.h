#pragma once
// Work off the interface thread, the one way the windows do it.
//
// A task's work runs on a thread of the global thread pool. Its progress and its completion
// are called on the thread of a context object (the window) and only while that object lives,
// so that a window that is gone is never called back. A TBackgroundTask runs one task at a
// time: starting another cancels the one before, whose progress and completion are dropped and
// whose work is told to stop (TTaskControl::Cancelled), as is the work of a task whose context
// is gone.
//
// The work must not touch the context: it reads and writes only what it shares with the
// completion (a shared result, say), and it reports its errors in that result.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

template <typename T> class QFutureWatcher;

// What a task's work sees of the task: whether it is still wanted, and where to report how far
// it is.
class TTaskControl {
public:
    struct State {
        std::atomic<bool> Cancelled{false};
        std::atomic<int> Percent{-1};
        std::atomic<bool> Done{false};
    };
    explicit TTaskControl(std::shared_ptr<State> state) : FState(std::move(state)) {}
    // True once a newer task or the context's end made this one stale.
    bool Cancelled() const { return FState->Cancelled.load(); }
    // The same as a flag, for work that hands it on to code that looks at it itself.
    const std::atomic<bool>* CancelFlag() const { return &FState->Cancelled; }
    // How far the work is, 0 to 100; the progress call shows the newest value.
    void ReportProgress(int percent) { FState->Percent.store(percent); }

private:
    std::shared_ptr<State> FState;
};

class TBackgroundTask {
public:
    using Work = std::function<void(TTaskControl& control)>;
    // How often the progress is looked at while a task runs.
    static constexpr int ProgressIntervalMs = 100;

    // Whether the works of successive tasks may run side by side. A cancelled work goes on
    // until it looks at Cancelled; works that share the context's members (a window's engine)
    // must not meet there, so each begins only once the work before it has ended.
    enum TWorks { SideBySide, OneAfterAnother };

    explicit TBackgroundTask(QObject* context, TWorks works = SideBySide)
        : FContext(context), FWorks(works) {}
    // Cancels the task still running; its work may go on until it looks at Cancelled.
    ~TBackgroundTask();
    TBackgroundTask(const TBackgroundTask&) = delete;
    TBackgroundTask& operator=(const TBackgroundTask&) = delete;

    // Cancels the task before and runs work on a pool thread. progress, when given, receives
    // each new percentage while the work runs: the one the work reports, or what probe says
    // when a probe is given (for work that counts in a place of its own). done runs once the
    // work has ended, unless the task was cancelled or the context is gone.
    void Start(Work work, std::function<void()> done,
               std::function<void(int percent)> progress = {}, std::function<int()> probe = {});
    // Drops the running task's progress and completion and tells its work to stop.
    void Cancel();
    // True from Start until done is called or the task is cancelled.
    bool Running() const { return !FWatcher.isNull(); }
    // Waits until the work of the running or cancelled task has ended, and with works one
    // after another every work before it; for a context whose work shares the context's own
    // members and must not outlive it.
    void WaitForWork();

private:
    QObject* FContext;
    TWorks FWorks;
    QPointer<QFutureWatcher<void>> FWatcher;
    std::shared_ptr<TTaskControl::State> FState;
};
