#pragma once

#include <cstddef>

// Loading a large catalog touches hundreds of megabytes of small allocations; most of that
// time goes to page faults and TLB misses unless the allocator's heap uses transparent huge
// pages. glibc turns that on only through its start-up settings, so on the first start the
// program runs itself once more with the setting added, and then takes the setting out of its
// environment again, so that the programs it starts get the user's. Nothing happens when the
// setting is already there, when a sanitizer replaces the allocator, or when the new start fails.
// The second start costs as much as a small catalog takes to read, so it is made only when
// the files named by the arguments add up to at least minBytes.
// Buffers of a mebibyte and more go back to the system when they are freed.
// Call it first in main, before any thread or Qt object exists.
void PreferHugePages(char** argv, long long minBytes = 16LL << 20);

// Asks the kernel to back a large buffer about to be written whole with huge pages and to
// map all its pages at once, instead of one page fault for each 4 KiB written. Nothing
// happens where the kernel does not offer this.
void PrepareLargeBuffer(void* data, size_t size);
