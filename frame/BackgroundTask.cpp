#include "frame/BackgroundTask.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <exception>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace {

// The work of one task as the pool runs it. Qt's pool hands it to its thread, and the task's
// completion back, through locks inside Qt, which the race detector cannot see (Qt is not
// built with it): the hand-over is told to it here, in the one place the windows' work passes.
class TTaskRun : public QRunnable {
public:
    explicit TTaskRun(std::function<void()> run) : FRun(std::move(run)) {}
    void HandOver() {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
        QThreadPool::globalInstance()->start(this);
    }
    void run() override {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
        FRun();
    }

private:
    std::function<void()> FRun;
};

} // namespace

TBackgroundTask::~TBackgroundTask() {
    Cancel();
}

void TBackgroundTask::Start(Work work, std::function<void()> done,
                            std::function<void(int percent)> progress, std::function<int()> probe) {
    Cancel();
    // The work before, when this one must wait for it to end.
    std::shared_ptr<TTaskControl::State> before = FWorks == OneAfterAnother ? FState : nullptr;
    auto state = std::make_shared<TTaskControl::State>();
    auto promise = std::make_shared<QPromise<void>>();
    // The watcher lives on the context's thread and dies with it: what it calls back is then
    // never called.
    auto* watcher = new QFutureWatcher<void>(FContext);
    FWatcher = watcher;
    FState = state;
    // A context that is gone wants nothing more of the work.
    QObject::connect(watcher, &QObject::destroyed, [state] { state->Cancelled.store(true); });
    QTimer* timer = nullptr;
    if (progress) {
        timer = new QTimer(watcher);
        QObject::connect(timer, &QTimer::timeout, watcher,
                         [state, progress, probe, last = -1]() mutable {
                             const int now = probe ? probe() : state->Percent.load();
                             if (now < 0 || now == last) return;
                             last = now;
                             progress(now);
                         });
        timer->start(ProgressIntervalMs);
    }
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher,
                     [this, watcher, timer, state, done = std::move(done)] {
                         // Returns at once: the work has ended. What it wrote is seen here
                         // through this atomic, not through the locks inside Qt's pool, which
                         // the race detector cannot see.
                         state->Done.wait(false);
                         if (timer) timer->stop();
                         if (FWatcher == watcher) FWatcher = nullptr;
                         watcher->deleteLater();
                         if (done) done();
                     });
    watcher->setFuture(promise->future());
    (new TTaskRun([promise, state, before, work = std::move(work)]() mutable {
        // Waited for here rather than on the context's thread, which stays free meanwhile; the
        // work before began earlier in the pool's order, so it is not waiting for a thread.
        if (before) {
            before->Done.wait(false);
            before.reset();
        }
        promise->start();
        TTaskControl control(state);
        try {
            work(control);
        } catch (...) {
            // The work reports its errors in its result; one it let through ends the task
            // rather than the pool thread.
            promise->setException(std::current_exception());
        }
        state->Done.store(true);
        state->Done.notify_all();
        promise->finish();
    }))->HandOver();
}

void TBackgroundTask::Cancel() {
    if (FState) FState->Cancelled.store(true);
    if (FWatcher) {
        QFutureWatcher<void>* watcher = FWatcher;
        FWatcher = nullptr;
        watcher->disconnect();
        delete watcher;
    }
}

void TBackgroundTask::WaitForWork() {
    if (FState) FState->Done.wait(false);
}
