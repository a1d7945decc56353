#pragma once
// Memory that a command run leaves to the end of the process.

#include <memory>
#include <vector>

// Keeps object, never destroyed, until the process ends, which gives its memory back at once:
// destroying a large catalog frees it text by text, which takes longer than the rest of the
// exit. Only for objects whose destruction does nothing but free memory; from one thread.
template <typename T> void LeaveToProcessEnd(std::unique_ptr<T> object) {
    // Held from a global, so that leak checkers count it as reachable.
    static auto* const kept = new std::vector<const void*>;
    kept->push_back(object.release());
}
