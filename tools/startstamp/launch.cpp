// launch PROGRAM [ARGS...]: notes the time in STARTSTAMP_EXEC (milliseconds
// since the epoch) and execs the program in its own place, so that what is
// measured starts at the exec itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace mirvo;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch PROGRAM [ARGS...]\n");
        return 2;
    }
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    char value[64];
    std::snprintf(value, sizeof value, "%.3f", double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6);
    setenv("STARTSTAMP_EXEC", value, 1);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
