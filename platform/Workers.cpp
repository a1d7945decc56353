#include "platform/Workers.h"

#include <system_error>
#include <thread>
#include <vector>

namespace {
std::function<void()>& ThreadStartHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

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
