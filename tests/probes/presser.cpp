// presser EVENTS: clicks on the X display in DISPLAY as told on standard
// input, one line a click:
//   X Y BUTTON [NAME...]
// moves the pointer to X Y on the screen, then presses and releases BUTTON
// there in one go. With a NAME, the line "NAME... NS" is added to EVENTS,
// NS being the wall time (CLOCK_REALTIME, nanoseconds) the press left for
// the server. Prints "done" once the server has taken the click.
// One connection for the whole run, so a press leaves when it is asked for:
// starting a program such as xdotool for each one takes tens of
// milliseconds, hundreds on a busy machine, which a time from the press
// would count.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

namespace {

long long now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: presser EVENTS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "presser: no display with XTEST\n");
        return 1;
    }
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        int x = 0, y = 0;
        unsigned button = 1;
        if (!(words >> x >> y >> button)) continue;
        std::string name;
        std::getline(words >> std::ws, name);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False); // the pointer is there before the press
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        const long long pressed = now();
        XFlush(display);
        if (!name.empty()) {
            if (FILE* events = std::fopen(argv[1], "a")) {
                std::fprintf(events, "%s %lld\n", name.c_str(), pressed);
                std::fclose(events);
            }
        }
        XSync(display, False);
        std::printf("done\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
