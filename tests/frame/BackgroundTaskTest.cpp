// The one way the windows work in the background: where the work and its completion run,
// the progress that reaches the interface thread, and the completions that must never come.
#include "frame/BackgroundTask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs the interface thread's events until ready says yes; false if it never does.
template <typename F> bool PumpUntil(F ready) {
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Room in the pool for works to run side by side, were they let; as it was afterwards.
struct RoomInThePool {
    QThreadPool* Pool = QThreadPool::globalInstance();
    const int Threads = Pool->maxThreadCount();
    RoomInThePool() { Pool->setMaxThreadCount(std::max(Threads, 3)); }
    ~RoomInThePool() { Pool->setMaxThreadCount(Threads); }
};

// A door the work waits at until the test opens it.
struct Gate {
    std::atomic<bool> Open{false};
    void Pass() const {
        while (!Open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(BackgroundTask, WorkOnAPoolThreadCompletionOnTheContextThread) {
    QObject context;
    TBackgroundTask task(&context);
    std::atomic<QThread*> workThread{nullptr};
    QThread* doneThread = nullptr;
    int done = 0;
    task.Start([&](TTaskControl&) { workThread = QThread::currentThread(); },
               [&] {
                   doneThread = QThread::currentThread();
                   ++done;
               });
    EXPECT_TRUE(task.Running());
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_NE(workThread.load(), QThread::currentThread());
    EXPECT_EQ(doneThread, QThread::currentThread());
    EXPECT_FALSE(task.Running());
}

// The progress reported by the work, or read from a probe, arrives on the interface thread,
// each new value once, before the completion.
TEST(BackgroundTask, ProgressArrivesBeforeTheCompletion) {
    for (const bool probed : {false, true}) {
        SCOPED_TRACE(probed ? "probe" : "reported");
        QObject context;
        TBackgroundTask task(&context);
        Gate first, second;
        std::atomic<int> counted{-1}; // nothing counted yet
        std::vector<int> seen;
        bool done = false;
        const auto report = [&](TTaskControl& control, int percent) {
            if (probed)
                counted = percent;
            else
                control.ReportProgress(percent);
        };
        task.Start(
            [&](TTaskControl& control) {
                report(control, 30);
                first.Pass();
                report(control, 60);
                second.Pass();
            },
            [&] { done = true; },
            [&](int percent) {
                EXPECT_EQ(QThread::currentThread(), context.thread());
                EXPECT_FALSE(done);
                seen.push_back(percent);
            },
            probed ? std::function<int()>([&] { return counted.load(); }) : nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !seen.empty() && seen.back() == 30; }));
        first.Open = true;
        ASSERT_TRUE(PumpUntil([&] { return seen.back() == 60; }));
        second.Open = true;
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_EQ(seen, (std::vector<int>{30, 60}));
    }
}

// A window closed while its task runs is not called back, whether the task goes with it or
// outlives it, and its work is told to stop.
TEST(BackgroundTask, CompletionAndProgressDroppedWhenTheContextIsGone) {
    for (const bool taskOutlivesContext : {false, true}) {
        SCOPED_TRACE(taskOutlivesContext ? "task outlives" : "task goes with it");
        auto context = std::make_unique<QObject>();
        auto task = std::make_unique<TBackgroundTask>(context.get());
        Gate gate;
        std::atomic<bool> ended{false}, sawCancel{false};
        bool called = false;
        task->Start(
            [&](TTaskControl& control) {
                control.ReportProgress(50);
                gate.Pass();
                sawCancel = control.Cancelled();
                ended = true;
            },
            [&] { called = true; }, [&](int) { called = true; });
        if (taskOutlivesContext) {
            context.reset();
            EXPECT_FALSE(task->Running());
        } else {
            task.reset();
            context.reset();
        }
        gate.Open = true;
        ASSERT_TRUE(PumpUntil([&] { return ended.load(); }));
        // What the work's end posted is delivered now, or never.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(called);
        EXPECT_TRUE(sawCancel.load());
    }
}

TEST(BackgroundTask, ANewTaskCancelsTheOneBefore) {
    QObject context;
    TBackgroundTask task(&context);
    std::atomic<bool> olderStopped{false};
    bool olderDone = false, newerDone = false;
    task.Start(
        [&](TTaskControl& control) {
            while (!control.Cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            olderStopped = true;
        },
        [&] { olderDone = true; });
    task.Start([](TTaskControl&) {}, [&] { newerDone = true; });
    ASSERT_TRUE(PumpUntil([&] { return newerDone && olderStopped.load(); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(olderDone);
}

// Works that share the context's members never run side by side: a new task's work begins
// only once the cancelled work before it has ended, however long that one takes to look.
TEST(BackgroundTask, WorksOneAfterAnotherNeverOverlap) {
    RoomInThePool room;
    QObject context;
    TBackgroundTask task(&context, TBackgroundTask::OneAfterAnother);
    std::atomic<bool> olderEnded{false}, newerBegan{false}, overlapped{false};
    bool newerDone = false;
    task.Start(
        [&](TTaskControl& control) {
            while (!control.Cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Slow to stop: the newer work would begin meanwhile if it could.
            for (int i = 0; i < 300 && !newerBegan.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            overlapped = newerBegan.load();
            olderEnded = true;
        },
        [] {});
    task.Start(
        [&](TTaskControl&) {
            newerBegan = true;
            if (!olderEnded.load()) overlapped = true;
        },
        [&] { newerDone = true; });
    ASSERT_TRUE(PumpUntil([&] { return newerDone && olderEnded.load(); }));
    EXPECT_FALSE(overlapped.load());
}

// With works one after another, waiting for the last waits for every one before it.
TEST(BackgroundTask, WaitForWorkWaitsForEveryEarlierWork) {
    RoomInThePool room;
    QObject context;
    TBackgroundTask task(&context, TBackgroundTask::OneAfterAnother);
    Gate gate;
    std::atomic<bool> olderEnded{false};
    task.Start(
        [&](TTaskControl&) {
            gate.Pass();
            olderEnded = true;
        },
        [] {});
    task.Start([](TTaskControl&) {}, [] {});
    task.Cancel();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.Open = true;
    });
    task.WaitForWork();
    const bool endedWhenWaited = olderEnded.load();
    opener.join();
    // The gate lives until the work is past it.
    ASSERT_TRUE(PumpUntil([&] { return olderEnded.load(); }));
    EXPECT_TRUE(endedWhenWaited);
}

// A context whose work shares its members waits for that work before it goes.
TEST(BackgroundTask, WaitForWorkReturnsOnceTheCancelledWorkHasEnded) {
    QObject context;
    TBackgroundTask task(&context);
    std::atomic<bool> ended{false};
    task.Start(
        [&](TTaskControl& control) {
            while (!control.Cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
        },
        [] {});
    task.Cancel();
    task.WaitForWork();
    EXPECT_TRUE(ended.load());
}

} // namespace
