#include "platform/Workers.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
std::function<void()>& ThreadStartHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

size_t WorkerCount() {
    if (const char* given = std::getenv("QLT_WORKERS")) {
        char* end = nullptr;
        const long n = std::strtol(given, &end, 10);
        if (end != given && *end == '\0' && n >= 1 && n <= 4096) return size_t(n);
    }
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A machine of more cores than the set has room for is refused: the count below stands.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        if (const int n = CPU_COUNT(&allowed); n > 0) return size_t(n);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void SetThreadStartHook(std::function<void()> hook) {
    ThreadStartHook() = std::move(hook);
}

void RunOnThreads(size_t workers, const std::function<void()>& work) {
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (size_t i = 1; i < workers; ++i) {
            if (const std::function<void()>& hook = ThreadStartHook()) hook();
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // No thread to spare: the items not taken go to the threads that did start and to
        // this one.
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}
