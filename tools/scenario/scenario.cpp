#include "scenario.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "mirvo2share/mirvo2share.h"
#include "mirvo2setup/settingsfile.h"
#include "platform/mainloop.h"
#include "platform/png.h"

namespace {

bool readint(const std::string& s, long long& v)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
}

bool readbutton(const std::string& word, uint8_t& button)
{
    if (word.empty() || word == "left") button = mbleft;
    else if (word == "right") button = mbright;
    else if (word == "middle") button = mbmiddle;
    else return false;
    return true;
}

bool readkey(const std::string& word, uint16_t& key)
{
    static const std::pair<const char*, uint16_t> names[] = {
        {"escape", vkescape}, {"up", vkup},         {"down", vkdown},     {"left", vkleft},
        {"right", vkright},   {"pageup", vkprior}, {"pagedown", vknext},
    };
    for (const auto& [name, code] : names) {
        if (word == name) {
            key = code;
            return true;
        }
    }
    long long v = 0;
    if (!readint(word, v) || v < 0 || v > 0xFFFF) return false;
    key = uint16_t(v);
    return true;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

} // namespace

Scenario::Scenario(std::string datafolder, std::string out) : datafolder(std::move(datafolder)), outfolder(std::move(out))
{
}

tsettings& Scenario::settings() { return mainform ? mainform->settings : startsettings; }

Scenario::~Scenario()
{
    if (started && !ended) mainform->FormDestroy();
}

void Scenario::start()
{
    if (started) return;
    started = true;
    tservices services;
    services.window = &window;
    services.display = &display;
    services.messagebox = &window;
    services.clock = &clock;
    services.audio = &sound;
    services.text = &text;
    services.datafolders = {datafolder};
    mainform = std::make_unique<TForm1>(services);
    mainform->settings = startsettings;
    mainform->FormCreate();
    lasttick = clock.now();
    // As the real program: the window shows and the window system's first
    // expose paints it whole, then the music starts.
    mainform->FormPaint({0, 0, window.clientwidth, window.clientheight});
    mainform->startmusic();
}

void Scenario::wait(uint64_t ms)
{
    // The clock stays less than one interval past the last tick.
    for (;;) {
        const uint32_t untiltick = lasttick + tickinterval - clock.now();
        if (ended || ms < untiltick) break;
        ms -= untiltick;
        lasttick += tickinterval;
        clock.ticks = lasttick;
        mainform->DXTimer1Timer();
        endifclosed();
    }
    clock.ticks += uint32_t(ms); // once ended, modulo 2^32 as the system's count
}

void Scenario::endifclosed()
{
    if (ended || !mainform->closed) return;
    mainform->FormDestroy();
    ended = true;
}

Scenario::Status Scenario::run(std::istream& script, std::ostream& err)
{
    int line = 0;
    for (std::string text; std::getline(script, text);) {
        const Status s = step(text, ++line, err);
        if (s != passed) return s;
    }
    return passed;
}

Scenario::Status Scenario::step(const std::string& text, int line, std::ostream& err)
{
    const std::vector<std::string> w = words(text);
    if (w.empty()) return passed;
    auto bad = [&] {
        err << "line " << line << ": cannot read: " << text << '\n';
        return unreadable;
    };
    auto number = [&](size_t i, long long& v) { return i < w.size() && readint(w[i], v); };

    if (w[0] == "set") {
        // The value name may hold spaces ("Run setup"): the value is the last word.
        if (w.size() < 3) return bad();
        std::string name = w[1];
        for (size_t i = 2; i + 1 < w.size(); ++i) name += " " + w[i];
        // A value the settings file would not take gives the default, with a note.
        SettingsFile names{""};
        writesettings(names, settings());
        if (!names.value(name)) return bad();
        std::string note;
        if (!readsettingvalue(settings(), name, w.back(), &note))
            err << "line " << line << ": " << name << " " << w.back() << ": " << note << "; the default is used\n";
        return passed;
    }

    try {
        start();
    } catch (const std::exception& e) {
        err << "line " << line << ": the program did not start: " << e.what() << '\n';
        return failed;
    }
    long long a = 0, b = 0;
    uint8_t button = mbleft;
    uint16_t key = 0;
    const std::string& cmd = w[0];
    if (cmd == "wait" && number(1, a) && a >= 0 && w.size() == 2) {
        wait(uint64_t(a));
    } else if (ended && cmd != "expect" && cmd != "shot") {
        // The program has ended: input no longer reaches it.
    } else if (cmd == "move" && number(1, a) && number(2, b) && w.size() == 3) {
        const Point f = pointerat(a, b);
        mainform->FormMouseMove(f.x, f.y);
    } else if ((cmd == "press" || cmd == "release") && number(1, a) && number(2, b) && w.size() <= 4 &&
               readbutton(w.size() == 4 ? w[3] : "", button)) {
        const Point f = pointerat(a, b);
        if (cmd == "press") mainform->FormMouseDown(button, f.x, f.y);
        else mainform->FormMouseUp(button, f.x, f.y);
    } else if (cmd == "wheel" && w.size() == 2 && (w[1] == "up" || w[1] == "down")) {
        if (w[1] == "up") mainform->FormMouseWheelUp();
        else mainform->FormMouseWheelDown();
    } else if ((cmd == "keydown" || cmd == "keyup") && w.size() == 2 && readkey(w[1], key)) {
        if (cmd == "keydown") mainform->FormKeyDown(key);
        else mainform->FormKeyUp(key);
    } else if (cmd == "focus" && w.size() == 2 && w[1] == "lost") {
        mainform->FormDeactivate();
    } else if (cmd == "close" && w.size() == 1) {
        mainform->close();
    } else if (cmd == "shot" && w.size() == 2) {
        const std::string path = outfolder.empty() ? w[1] : outfolder + "/" + w[1];
        if (!savepng(window.screen, path, window.clientheight)) {
            err << "line " << line << ": cannot write " << path << '\n';
            return failed;
        }
    } else if (cmd == "expect" && w.size() == 3 && w[1] == "phase" && number(2, a)) {
        if (mainform->phase != a) {
            err << "line " << line << ": expected phase " << a << ", saw phase " << int(mainform->phase) << '\n';
            return failed;
        }
    } else if (cmd == "expect" && w.size() == 4 && w[1] == "window" && number(2, a) && number(3, b)) {
        if (window.topleft != Point{int32_t(a), int32_t(b)}) {
            err << "line " << line << ": expected the window at " << a << ',' << b << ", saw it at "
                << window.topleft.x << ',' << window.topleft.y << '\n';
            return failed;
        }
    } else if (cmd == "expect" && w.size() == 3 && (w[1] == "fullscreen" || w[1] == "ontop") && number(2, a) &&
               (a == 0 || a == 1)) {
        const bool seen = w[1] == "fullscreen" ? display.fullscreen : display.ontop;
        if (seen != (a == 1)) {
            err << "line " << line << ": expected " << w[1] << ' ' << a << ", saw " << int(seen) << '\n';
            return failed;
        }
    } else if (cmd == "expect" && w.size() == 2 && w[1] == "ended") {
        if (!ended) {
            err << "line " << line << ": expected the program to have ended, it runs in phase "
                << int(mainform->phase) << '\n';
            return failed;
        }
    } else if (cmd == "expect" && w.size() == 7 && w[1] == "pixel") {
        long long v[5];
        for (int i = 0; i < 5; ++i)
            if (!number(size_t(2 + i), v[i])) return bad();
        if (v[0] < 0 || v[0] >= window.clientwidth || v[1] < 0 || v[1] >= window.clientheight) return bad();
        const Color c = window.screen.pixel(int(v[0]), int(v[1]));
        if (c.r != v[2] || c.g != v[3] || c.b != v[4]) {
            err << "line " << line << ": expected pixel " << v[0] << ',' << v[1] << " = " << v[2] << ' ' << v[3] << ' '
                << v[4] << ", saw " << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << '\n';
            return failed;
        }
    } else {
        return bad();
    }
    // Input that had a close request granted ends the program at once.
    endifclosed();
    return passed;
}

Point Scenario::pointerat(long long x, long long y)
{
    window.pointer = {window.topleft.x + int32_t(x), window.topleft.y + int32_t(y)};
    return window.framepointer();
}
