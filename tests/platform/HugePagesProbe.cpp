// Starts as the programs start, then shows the heap settings this start was given and the ones
// a program it starts is given.
#include "platform/HugePages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int, char** argv) {
    // Read before the call: once this is the start again, the call changes the environment.
    const char* given = std::getenv("GLIBC_TUNABLES");
    const std::string started = given ? given : "<unset>";
    PreferHugePages(argv, 0);
    std::printf("started with: %s\n", started.c_str());
    std::fflush(stdout);
    return std::system("printf 'children get: %s\\n' \"${GLIBC_TUNABLES-<unset>}\"") == 0 ? 0 : 1;
}
