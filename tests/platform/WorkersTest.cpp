// Work is shared among as many threads as the process has cores to run on: a process pinned to
// fewer cores than the machine has (taskset, a container's cpuset) starts no more threads.
#include "platform/Workers.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

#include <sched.h>

namespace {

// Sets QLT_WORKERS (or removes it) for the test's life, and gives back what was there.
class TWorkersSetting {
public:
    explicit TWorkersSetting(const char* value) {
        if (qEnvironmentVariableIsSet("QLT_WORKERS")) FBefore = qgetenv("QLT_WORKERS");
        Set(value);
    }
    ~TWorkersSetting() {
        if (FBefore)
            qputenv("QLT_WORKERS", *FBefore);
        else
            qunsetenv("QLT_WORKERS");
    }
    TWorkersSetting(const TWorkersSetting&) = delete;
    TWorkersSetting& operator=(const TWorkersSetting&) = delete;
    void Set(const char* value) {
        if (value)
            qputenv("QLT_WORKERS", value);
        else
            qunsetenv("QLT_WORKERS");
    }

private:
    std::optional<QByteArray> FBefore;
};

// The calling thread runs on its first allowed core alone for the test's life.
class TPinnedToOneCore {
public:
    TPinnedToOneCore() {
        CPU_ZERO(&FBefore);
        EXPECT_EQ(sched_getaffinity(0, sizeof FBefore, &FBefore), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &FBefore)) {
                CPU_SET(cpu, &one);
                break;
            }
        EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    }
    ~TPinnedToOneCore() { sched_setaffinity(0, sizeof FBefore, &FBefore); }
    TPinnedToOneCore(const TPinnedToOneCore&) = delete;
    TPinnedToOneCore& operator=(const TPinnedToOneCore&) = delete;
    int CoresBefore() const { return CPU_COUNT(&FBefore); }

private:
    cpu_set_t FBefore;
};

TEST(WorkerCount, OneForEachCoreTheProcessMayRunOn) {
    TWorkersSetting unset(nullptr);
    int cores = 0;
    {
        TPinnedToOneCore pinned;
        cores = pinned.CoresBefore();
        EXPECT_EQ(WorkerCount(), 1u);
    }
    EXPECT_EQ(WorkerCount(), size_t(cores));
}

// A benchmark stands for a machine of many cores on one of few, and of few on one of many.
TEST(WorkerCount, QltWorkersStandsForTheCores) {
    TPinnedToOneCore pinned;
    TWorkersSetting setting("15");
    EXPECT_EQ(WorkerCount(), 15u);
    // What is not a whole number from 1 up leaves the cores' count.
    for (const char* wrong : {"0", "-2", "", "x", "3x", "99999"}) {
        setting.Set(wrong);
        EXPECT_EQ(WorkerCount(), 1u) << '"' << wrong << '"';
    }
}

} // namespace
