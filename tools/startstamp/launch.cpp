// launch PROGRAM [ARGS...]: notes the time in STARTSTAMP_EXEC (milliseconds
// since the epoch) and the CPU time spent so far in STARTSTAMP_EXECCPU
// (milliseconds; a process keeps its CPU time across exec, and this one has
// loaded the preloaded stamp and what it links), then execs the program in
// its own place, so that what is measured starts at the exec itself.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void setms(const char* name, double ms)
{
    char value[64];
    std::snprintf(value, sizeof value, "%.3f", ms);
    setenv(name, value, 1);
}

double ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch PROGRAM [ARGS...]\n");
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    setms("STARTSTAMP_EXECCPU", ms(usage.ru_utime) + ms(usage.ru_stime));
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    setms("STARTSTAMP_EXEC", double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
