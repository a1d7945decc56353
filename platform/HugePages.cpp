#include "platform/HugePages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int LargeBufferBytes = 1 << 20;
// Set for the start again only: "=" and the user's GLIBC_TUNABLES, or "-" when it was unset.
constexpr const char* UserTunables = "QLT_USER_GLIBC_TUNABLES";
} // namespace

void PreferHugePages(char** argv, long long minBytes) {
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // The pieces of a file a reading holds for a moment are megabytes each; glibc would
    // otherwise raise its threshold after the first is freed and keep the later ones in its
    // heap, where their room stays with the process beside the entries read.
    mallopt(M_MMAP_THRESHOLD, LargeBufferBytes);
    // This is the start again: glibc has read the setting, and what the program starts (an
    // editor, a viewer) gets the environment the user gave.
    if (const char* user = std::getenv(UserTunables)) {
        if (*user == '=')
            setenv("GLIBC_TUNABLES", user + 1, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        unsetenv(UserTunables);
        return;
    }
    long long named = 0;
    for (char** arg = argv + 1; *arg && named < minBytes; ++arg) {
        struct stat info {};
        if (**arg != '-' && ::stat(*arg, &info) == 0 && S_ISREG(info.st_mode))
            named += info.st_size;
    }
    if (named < minBytes) return;
    constexpr const char* Setting = "glibc.malloc.hugetlb=1";
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb")) return;
    std::string tunables = current && *current ? std::string(current) + ":" + Setting : Setting;
    // Copied before setenv, which may free the string current points to. Appended rather
    // than joined with +, where GCC 12 warns of an overlap that cannot happen.
    std::string user = current ? "=" : "-";
    if (current) user += current;
    if (setenv(UserTunables, user.c_str(), 1) != 0) return;
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0) execv("/proc/self/exe", argv);
    // The new start failed: go on as we are, without the setting in the environment.
    if (user[0] == '=')
        setenv("GLIBC_TUNABLES", user.c_str() + 1, 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(UserTunables);
#else
    (void)argv;
    (void)minBytes;
#endif
}

void PrepareLargeBuffer(void* data, size_t size) {
#if defined(__linux__)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(page - 1);
    if (end <= begin) return;
    void* start = reinterpret_cast<void*>(begin);
    madvise(start, end - begin, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(start, end - begin, MADV_POPULATE_WRITE);
#endif
#else
    (void)data;
    (void)size;
#endif
}
