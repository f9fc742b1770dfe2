/*
 * Runs a script against the program through the headless window, display, virtual clock and mixer.
 * run hands each line to step, which splits it into words, matches them against the commands table
 * and calls that member. Any command but set first starts the program, so set lines change only
 * the settings it starts with when they come before every other command. Time moves only through
 * wait, which runs each tick as it falls due. After each input endifclosed shuts the program down
 * once it has closed; later input is skipped while expect and shot lines still run.
 */
#include "scenario.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "setup/settingsfile.h"
#include "platform/mainloop.h"
#include "platform/png.h"

namespace mirvo {

namespace {

// Accepts only a whole decimal number: "12x" and "" fail, and from_chars takes no leading '+' or
// spaces.
bool readint(const std::string& s, long long& v)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
}

bool readbutton(const std::string& word, MouseButton& button)
{
    // No button word means the left button, so "press X Y" is a left press.
    if (word.empty() || word == "left") button = mbleft;
    else if (word == "right") button = mbright;
    else if (word == "middle") button = mbmiddle;
    else return false;
    return true;
}

// A key by its name or code, after any of "shift+", "alt+" and "ctrl+".
bool readkey(std::string word, uint16_t& key, uint8_t& shift)
{
    static const std::pair<const char*, uint8_t> modifiers[] = {{"shift+", ssshift}, {"alt+", ssalt}, {"ctrl+", ssctrl}};
    shift = 0;
    // Repeats until no prefix is left, so modifiers come in any order: "ctrl+shift+up" sets both
    // flags. A word that is only a prefix, such as "alt+", is not stripped and so fails as a key.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, flag] : modifiers) {
            if (word.rfind(prefix, 0) == 0 && word.size() > std::string_view(prefix).size()) {
                word.erase(0, std::string_view(prefix).size());
                shift |= flag;
                more = true;
            }
        }
    }
    static const std::pair<const char*, uint16_t> names[] = {
        {"escape", vkescape},   {"up", vkup},           {"down", vkdown},         {"left", vkleft},
        {"right", vkright},     {"pageup", vkprior},    {"pagedown", vknext},     {"enter", vkreturn},
        {"space", vkspace},     {"home", vkhome},       {"end", vkend},           {"q", vkq},
        {"f1", vkf1},           {"f11", vkf11},         {"playpause", vkmediaplaypause}, {"stop", vkmediastop},
        {"nexttrack", vkmedianext}, {"prevtrack", vkmediaprevious},
    };
    for (const auto& [name, code] : names) {
        if (word == name) {
            key = code;
            return true;
        }
    }
    // Any other word must be a decimal key code from 0 to 65535.
    long long v = 0;
    if (!readint(word, v) || v < 0 || v > 0xFFFF) return false;
    key = uint16_t(v);
    return true;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    // Everything from the first '#' on is dropped before the line is split on whitespace.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

} // namespace

Scenario::Scenario(std::string datafolder, std::string out) : datafolder(std::move(datafolder)), outfolder(std::move(out))
{
}

// Before the start there is no main window, so set lines change startsettings, which start copies
// in.
Settings& Scenario::settings() { return mainwindow ? mainwindow->settings() : startsettings; }

Scenario::~Scenario()
{
    // Shuts down a program the script left running; one that closed was already shut down by
    // endifclosed.
    if (started && !ended) mainwindow->shutdown();
}

void Scenario::start()
{
    // Later calls return at once, so every command can call it.
    if (started) return;
    started = true;
    Services services;
    services.window = &window;
    services.display = &display;
    services.messagebox = messagebox;
    services.clock = &clock;
    services.audio = &sound;
    services.text = &text;
    services.datafolders = {datafolder};
    mainwindow = std::make_unique<MainWindow>(services);
    // The settings from set lines take effect before anything is built.
    mainwindow->settings() = startsettings;
    mainwindow->buildcover();
    // Ticks count from here, so the first falls due one interval after the start.
    lasttick = clock.now();
    // As the real program: the window shows and the window system's first
    // expose paints the cover whole, then the rest is built and the music
    // starts.
    mainwindow->paint({0, 0, window.clientwidth, window.clientheight});
    mainwindow->buildrest();
    mainwindow->startmusic();
}

void Scenario::wait(uint64_t ms)
{
    // The clock stays less than one interval past the last tick.
    for (;;) {
        // With an interval of 20 and the clock 5 past the last tick this is 15; wait 50 then runs
        // ticks after 15 and 35 ms and leaves the clock 15 past the second.
        const uint32_t untiltick = lasttick + tickinterval - clock.now();
        // A tick may close the program; once it has ended no tick runs and the rest of ms only
        // moves the clock.
        if (ended || ms < untiltick) break;
        ms -= untiltick;
        lasttick += tickinterval;
        // The clock is put on the tick's exact time before the tick runs.
        clock.ticks = lasttick;
        mainwindow->tick();
        endifclosed();
    }
    clock.ticks += uint32_t(ms); // once ended, modulo 2^32 as the system's count
}

void Scenario::runtomainscreen()
{
    // Waits one interval at a time, so it stops at the first tick of the main phase or when the
    // program ends.
    start();
    while (!ended && mainwindow->phase() != Phase::main) wait(tickinterval);
}

void Scenario::endifclosed()
{
    // Called after every tick and every input command, so a granted close ends the program before
    // the next line runs.
    if (ended || !mainwindow->closed()) return;
    mainwindow->shutdown();
    ended = true;
}

Scenario::Status Scenario::run(std::istream& script, std::ostream& err)
{
    int line = 0;
    for (std::string text; std::getline(script, text);) {
        // The first failed or unreadable line stops the script, and its status becomes the exit
        // status.
        const Status s = step(text, ++line, err);
        if (s != passed) return s;
    }
    return passed;
}

// A script line being run: its words, and where to say what went wrong.
struct Scenario::Line {
    const std::string& text;
    int at; // the line's number
    std::ostream& err;
    std::vector<std::string> w; // the words; the command's own first

    Status bad() const
    {
        err << "line " << at << ": cannot read: " << text << '\n';
        return unreadable;
    }
    // Prints "line N: " and gives the stream for the rest of the message.
    std::ostream& say() const { return err << "line " << at << ": "; }
    // False for a missing word as well as for one that is not a whole number.
    bool number(size_t i, long long& v) const { return i < w.size() && readint(w[i], v); }
};

// The commands: their leading words, how many words a line of it has in
// all, and what runs it.
const Scenario::Command Scenario::commands[] = {
    {"set", 3, 99, &Scenario::doset},
    {"wait", 2, 2, &Scenario::dowait},
    {"move", 3, 3, &Scenario::domove},
    {"press", 3, 4, &Scenario::dopress},
    {"release", 3, 4, &Scenario::dopress},
    {"click", 2, 2, &Scenario::doclick},
    {"wheel", 2, 2, &Scenario::dowheel},
    {"keydown", 2, 2, &Scenario::dokey},
    {"keyup", 2, 2, &Scenario::dokey},
    {"focus lost", 2, 2, &Scenario::dofocuslost},
    {"close", 1, 1, &Scenario::doclose},
    {"shot", 2, 2, &Scenario::doshot},
    {"sound", 3, 3, &Scenario::dosound},
    {"expect phase", 3, 3, &Scenario::expectphase},
    {"expect window", 4, 4, &Scenario::expectwindow},
    {"expect fullscreen", 3, 3, &Scenario::expectdisplay},
    {"expect ontop", 3, 3, &Scenario::expectdisplay},
    {"expect ended", 2, 2, &Scenario::expectended},
    {"expect pixel", 7, 7, &Scenario::expectpixel},
};

namespace {
// True when the line's words begin with the command's words.
bool opens(const std::vector<std::string>& w, std::string_view command)
{
    // Compares the command's words one at a time: "expect phase" needs w[0] "expect" and w[1]
    // "phase".
    size_t i = 0;
    for (std::string_view rest = command; !rest.empty(); ++i) {
        const size_t space = std::min(rest.find(' '), rest.size());
        if (i >= w.size() || w[i] != rest.substr(0, space)) return false;
        // The last word has no space after it; min keeps the removal inside rest.
        rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    return true;
}
} // namespace

Scenario::Status Scenario::step(const std::string& text, int number, std::ostream& err)
{
    Line line{text, number, err, words(text)};
    // A blank or comment-only line passes without starting the program.
    if (line.w.empty()) return passed;
    const Command* command = nullptr;
    // No command's words begin another's, so at most one entry matches.
    for (const Command& c : commands)
        if (opens(line.w, c.words)) command = &c;
    // Every line but set starts the program first, even one that then proves unreadable.
    const bool isset = command && command->run == &Scenario::doset;
    if (!isset) {
        try {
            start();
        } catch (const std::exception& e) {
            line.say() << "the program did not start: " << e.what() << '\n';
            return failed;
        }
        // The program has ended: input no longer reaches it.
        if (ended && line.w[0] != "expect" && line.w[0] != "shot") return passed;
    }
    // The counts include the command's own words: "expect pixel X Y R G B" has 7.
    if (!command || line.w.size() < command->leastwords || line.w.size() > command->mostwords) return line.bad();
    const Status s = (this->*command->run)(line);
    if (s != passed) return s;
    // Input that had a close request granted ends the program at once.
    if (!isset) endifclosed();
    return passed;
}

Scenario::Status Scenario::doset(const Line& line)
{
    // The value name may hold spaces ("Run setup"): the value is the last word.
    const std::vector<std::string>& w = line.w;
    std::string name = w[1];
    // "set Run setup 1" gives the name "Run setup" and the value "1".
    for (size_t i = 2; i + 1 < w.size(); ++i) name += " " + w[i];
    // A value the settings file would not take gives the default, with a note.
    SettingsFile names{""};
    // The known names are those writesettings puts in an empty settings file; any other name makes
    // the line unreadable.
    writesettings(names, settings());
    if (!names.value(name)) return line.bad();
    std::string note;
    if (!readsettingvalue(settings(), name, w.back(), &note))
        line.say() << name << " " << w.back() << ": " << note << "; the default is used\n";
    return passed;
}

Scenario::Status Scenario::dowait(const Line& line)
{
    long long ms = 0;
    // A negative time is unreadable, since wait takes an unsigned count.
    if (!line.number(1, ms) || ms < 0) return line.bad();
    wait(uint64_t(ms));
    return passed;
}

Scenario::Status Scenario::domove(const Line& line)
{
    long long x = 0, y = 0;
    if (!line.number(1, x) || !line.number(2, y)) return line.bad();
    // The script's coordinates are window pixels; pointerat turns them into frame pixels under the
    // window's scale.
    const Point f = pointerat(x, y);
    mainwindow->mousemove(f.x, f.y);
    return passed;
}

Scenario::Status Scenario::dopress(const Line& line)
{
    long long x = 0, y = 0;
    MouseButton button = mbleft;
    // A fourth word names the button; with three words the empty word gives left.
    if (!line.number(1, x) || !line.number(2, y) || !readbutton(line.w.size() == 4 ? line.w[3] : "", button))
        return line.bad();
    const Point f = pointerat(x, y);
    // press and release share this member, told apart by the first word.
    if (line.w[0] == "press") mainwindow->mousedown(button, f.x, f.y);
    else mainwindow->mouseup(button, f.x, f.y);
    return passed;
}

Scenario::Status Scenario::doclick(const Line& line)
{
    const Control* control = find(line.w[1]);
    // A hidden control counts as absent, so clicking it fails the script.
    if (!control || !control->visible) {
        line.say() << "no control " << line.w[1] << " on the screen\n";
        return failed;
    }
    const Rect& r = control->rect;
    // The control's centre, rounding down: left 10 and right 15 give x = 12.
    const int32_t x = r.left + (r.right - r.left) / 2, y = r.top + (r.bottom - r.top) / 2;
    // The pointer goes to the window pixel that shows that frame pixel.
    const Point f = pointerat(int64_t(x) * window.scale, int64_t(y) * window.scale);
    mainwindow->mousedown(mbleft, f.x, f.y);
    mainwindow->mouseup(mbleft, f.x, f.y);
    return passed;
}

Scenario::Status Scenario::dowheel(const Line& line)
{
    if (line.w[1] == "up") mainwindow->wheelup();
    else if (line.w[1] == "down") mainwindow->wheeldown();
    else return line.bad();
    return passed;
}

Scenario::Status Scenario::dokey(const Line& line)
{
    uint16_t key = 0;
    uint8_t shift = 0;
    if (!readkey(line.w[1], key, shift)) return line.bad();
    if (line.w[0] == "keydown") mainwindow->keydown(key, shift);
    else mainwindow->keyup(key);
    return passed;
}

Scenario::Status Scenario::dofocuslost(const Line&)
{
    mainwindow->focuslost();
    return passed;
}

Scenario::Status Scenario::doclose(const Line&)
{
    mainwindow->close();
    return passed;
}

Scenario::Status Scenario::doshot(const Line& line)
{
    // With no out folder the file name is taken as given.
    const std::string path = outfolder.empty() ? line.w[1] : outfolder + "/" + line.w[1];
    if (!savepng(window.screen, path, window.clientheight)) {
        line.say() << "cannot write " << path << '\n';
        return failed;
    }
    return passed;
}

// The mixer renders only when asked: these are the frames a device would
// have pulled next.
Scenario::Status Scenario::dosound(const Line& line)
{
    long long frames = 0;
    if (!line.number(2, frames) || frames < 0) return line.bad();
    const std::string path = outfolder.empty() ? line.w[1] : outfolder + "/" + line.w[1];
    // Room for frames times the mixer's bytes a frame, filled by render and written as raw bytes.
    std::vector<uint8_t> bytes(size_t(frames) * size_t(sound.framebytes()));
    sound.render(bytes.data(), int(frames));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        line.say() << "cannot write " << path << '\n';
        return failed;
    }
    return passed;
}

Scenario::Status Scenario::expectphase(const Line& line)
{
    long long a = 0;
    if (!line.number(2, a)) return line.bad();
    // The phase is compared as its integer value, as the script gives it.
    if (int(mainwindow->phase()) != a) {
        line.say() << "expected phase " << a << ", saw phase " << int(mainwindow->phase()) << '\n';
        return failed;
    }
    return passed;
}

Scenario::Status Scenario::expectwindow(const Line& line)
{
    long long a = 0, b = 0;
    if (!line.number(2, a) || !line.number(3, b)) return line.bad();
    if (window.topleft != Point{int32_t(a), int32_t(b)}) {
        line.say() << "expected the window at " << a << ',' << b << ", saw it at " << window.topleft.x << ','
                   << window.topleft.y << '\n';
        return failed;
    }
    return passed;
}

Scenario::Status Scenario::expectdisplay(const Line& line)
{
    long long a = 0;
    // Only 0 and 1 are readable; any other number makes the line unreadable.
    if (!line.number(2, a) || (a != 0 && a != 1)) return line.bad();
    // The same member serves fullscreen and ontop, told apart by the second word.
    const bool seen = line.w[1] == "fullscreen" ? display.fullscreen : display.ontop;
    if (seen != (a == 1)) {
        line.say() << "expected " << line.w[1] << ' ' << a << ", saw " << int(seen) << '\n';
        return failed;
    }
    return passed;
}

Scenario::Status Scenario::expectended(const Line& line)
{
    if (!ended) {
        line.say() << "expected the program to have ended, it runs in phase " << int(mainwindow->phase()) << '\n';
        return failed;
    }
    return passed;
}

Scenario::Status Scenario::expectpixel(const Line& line)
{
    long long v[5];
    for (int i = 0; i < 5; ++i)
        if (!line.number(size_t(2 + i), v[i])) return line.bad();
    // A pixel outside the client area makes the line unreadable, not failed.
    if (v[0] < 0 || v[0] >= window.clientwidth || v[1] < 0 || v[1] >= window.clientheight) return line.bad();
    const Color c = window.screen.pixel(int(v[0]), int(v[1]));
    if (c.r != v[2] || c.g != v[3] || c.b != v[4]) {
        line.say() << "expected pixel " << v[0] << ',' << v[1] << " = " << v[2] << ' ' << v[3] << ' ' << v[4]
                   << ", saw " << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << '\n';
        return failed;
    }
    return passed;
}

Point Scenario::pointerat(long long x, long long y)
{
    // The pointer goes on the desktop relative to the window's top left, so framepointer subtracts
    // it back and divides by the scale: at scale 2, window pixel 101,50 gives frame pixel 50,25.
    window.pointer = {window.topleft.x + int32_t(x), window.topleft.y + int32_t(y)};
    return window.framepointer();
}

} // namespace mirvo
