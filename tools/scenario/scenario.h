#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "headless.h"
#include "mirvo2share/clock.h"
#include "mirvo2/mirvo2gui.h"
#include "platform/audio_mixer.h"
#include "platform/text_freetype.h"

// Runs the program itself without a display or sound device, under a virtual
// clock, fed from a script of commands (one a line, '#' starts a comment):
//   set NAME VALUE, wait MS, move X Y, press X Y [button], release X Y [button],
//   wheel up|down, keydown KEY, keyup KEY, focus lost, close, shot FILE.png,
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

    TForm1& form() { return *mainform; }
    // The program's settings; before the start, those it will start with (the defaults unless set).
    tsettings& settings();
    HeadlessWindow window;
    HeadlessDisplay display{window};
    VirtualClock clock;
    MixerDevice sound; // renders only when asked: no device is opened
    FreeTypeTextRenderer text;

private:
    void endifclosed();
    // Puts the pointer at x, y of the window; where that is in the frame.
    Point pointerat(long long x, long long y);

    std::string datafolder;
    std::string outfolder;
    tsettings startsettings;
    std::unique_ptr<TForm1> mainform;
    bool started = false;
    bool ended = false;
    uint32_t lasttick = 0;
};
