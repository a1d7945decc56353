#pragma once
// Work shared among threads: the catalog reading, the duplicate sort and the counting of a
// tree of catalogs each hand out items one at a time to whichever thread is free.

#include <cstddef>
#include <functional>

// Runs work on the calling thread and on up to workers - 1 threads of its own, and returns
// once every run has returned. Each run must take the next item not yet taken until none is
// left, so that a thread the system refuses to start leaves its share to the others: the
// calling thread's run alone would do it all. What a run throws is the caller's to catch
// within it.
void RunOnThreads(size_t workers, const std::function<void()>& work);

// For tests only: called each time RunOnThreads is about to start a thread; an exception it
// throws stands for the system refusing to start one. An empty function removes it.
void SetThreadStartHook(std::function<void()> hook);
