#include "platform/quitsignals.h"

#include <csignal>
#include <initializer_list>

namespace mirvo {

namespace {

volatile std::sig_atomic_t noted = 0;

// The first signal decides the exit status.
void note(int signal)
{
    if (noted == 0) noted = signal;
}

} // namespace

void catchquitsignals()
{
    noted = 0;
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on (the settings file, the archives);
    // the waits for input return anyway. The first signal restores the
    // default action, so that a second one ends a hanging exit.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // A closed terminal (SIGHUP) ends the program as SIGTERM does: the
    // settings are stored on the way out.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int quitsignal() { return noted; }

} // namespace mirvo
