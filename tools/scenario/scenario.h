#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "headless.h"
#include "base/clock.h"
#include "mainwindow/mainwindow.h"
#include "portable/audio_mixer.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"

namespace mirvo {

// Runs the program itself without a display or sound device, under a virtual
// clock, fed from a script of commands (one a line, '#' starts a comment):
//   set NAME VALUE, wait MS, move X Y, press X Y [button], release X Y [button],
//   click NAME, wheel up|down, keydown KEY, keyup KEY, focus lost, close, shot FILE.png,
//   sound FILE FRAMES,
//   expect phase N, expect pixel X Y R G B, expect window X Y, expect ended,
//   expect fullscreen 0|1, expect ontop 0|1
// Pointer positions are in window pixels (a scaled window's too); the
// pointer's place on the desktop follows from where the window stands.
class Scenario {
public:
    enum Status { passed = 0, failed = 1, unreadable = 2 };

    Scenario(std::string datafolder, std::string outfolder);
    ~Scenario();

    // Runs a whole script; messages (failures, unreadable lines) go to err.
    Status run(std::istream& script, std::ostream& err);
    // Runs one line; `line` is its number for messages.
    Status step(const std::string& text, int line, std::ostream& err);

    // Creates the main window now (done by the first command other than set),
    // shows it and starts the music.
    void start();
    // Advances the clock by ms, running every tick that falls due.
    void wait(uint64_t ms);
    // Starts the program and runs the cover and the transition: the next tick
    // is the first of the main screen.
    void runtomainscreen();
    // The control of that name on the screen, when there is one of class T.
    template <class T = Control> T* find(const std::string& name)
    {
        return mainwindow && mainwindow->controls() ? mainwindow->controls()->find<T>(name) : nullptr;
    }

    MainWindow& form() { return *mainwindow; }
    // The program's settings; before the start, those it will start with (the defaults unless set).
    Settings& settings();
    HeadlessWindow window;
    HeadlessDisplay display{window};
    VirtualClock clock;
    MixerDevice sound; // renders only when asked: no device is opened
    FreeTypeTextRenderer text{fontconfigfaces()};
    // Where the program's messages go: the window keeps them, unless another
    // box is set before the start.
    MessageBox* messagebox = &window;

private:
    struct Line;
    // A command of the script: its leading words, the least and most words a
    // line of it has, and what runs it.
    struct Command {
        const char* words;
        size_t leastwords, mostwords;
        Status (Scenario::*run)(const Line& line);
    };
    static const Command commands[];
    Status doset(const Line& line);
    Status dowait(const Line& line);
    Status domove(const Line& line);
    Status dopress(const Line& line);
    Status doclick(const Line& line);
    Status dowheel(const Line& line);
    Status dokey(const Line& line);
    Status dofocuslost(const Line& line);
    Status doclose(const Line& line);
    Status doshot(const Line& line);
    Status dosound(const Line& line);
    Status expectphase(const Line& line);
    Status expectwindow(const Line& line);
    Status expectdisplay(const Line& line);
    Status expectended(const Line& line);
    Status expectpixel(const Line& line);

    void endifclosed();
    // Puts the pointer at x, y of the window; where that is in the frame.
    Point pointerat(long long x, long long y);

    std::string datafolder;
    std::string outfolder;
    Settings startsettings;
    std::unique_ptr<MainWindow> mainwindow;
    bool started = false;
    bool ended = false;
    uint32_t lasttick = 0;
};

} // namespace mirvo
