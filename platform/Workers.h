#pragma once
// Work shared among threads: the catalog reading, the duplicate sort and the counting of a
// tree of catalogs each hand out items one at a time to whichever thread is free.

#include <cstddef>
#include <functional>

// The threads to share work among: one for each core the process may run on, as its CPU
// affinity (taskset, a container's cpuset) allows, which std::thread::hardware_concurrency
// does not see. QLT_WORKERS, a whole number from 1 up, stands for that number instead, so
// that a benchmark can run as on a machine of another size.
size_t WorkerCount();

// Runs work on the calling thread and on up to workers - 1 threads of its own, and returns
// once every run has returned. Each run must take the next item not yet taken until none is
// left, so that a thread the system refuses to start leaves its share to the others: the
// calling thread's run alone would do it all. What a run throws is the caller's to catch
// within it.
void RunOnThreads(size_t workers, const std::function<void()>& work);

// For tests only: called each time RunOnThreads is about to start a thread; an exception it
// throws stands for the system refusing to start one. An empty function removes it.
void SetThreadStartHook(std::function<void()> hook);
