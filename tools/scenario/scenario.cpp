#include "scenario.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "mirvo2share/mirvo2share.h"
#include "platform/png.h"

namespace {

constexpr uint32_t tickinterval = 20;

bool readint(const std::string& s, long long& v)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
}

// A field of the settings by its stored value name, set from its stored text.
bool setsetting(const std::string& name, const std::string& text)
{
    long long v = 0;
    if (!readint(text, v)) return false;
    struct Flag {
        const char* name;
        bool tsettings::*field;
    };
    static const Flag flags[] = {
        {"Full Screen", &tsettings::fullscreen}, {"Always on top", &tsettings::alwaysontop},
        {"Fade", &tsettings::fade},              {"Lupa", &tsettings::lupa},
        {"Rotor-zoom", &tsettings::rotorzoom},   {"Nosound", &tsettings::nosound},
        {"b16bit", &tsettings::b16bit},          {"Stereo", &tsettings::stereo},
        {"Run setup", &tsettings::runsetup},
    };
    for (const Flag& f : flags) {
        if (name == f.name) {
            settings.*f.field = v != 0;
            return true;
        }
    }
    if (name == "Freq") settings.freq = int32_t(v);
    else if (name == "Volume") settings.volume = int32_t(v);
    else return false;
    return true;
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
    // One process may run several programs (tests): each starts from scratch.
    settings = tsettings{};
    std::fill(std::begin(keystate), std::end(keystate), false);
}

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
    services.clock = &clock;
    services.audio = &sound;
    services.text = &text;
    services.datafolders = {datafolder};
    mainform = std::make_unique<TForm1>(services);
    mainform->FormCreate();
    lasttick = clock.now();
}

void Scenario::wait(uint32_t ms)
{
    const uint32_t target = clock.now() + ms;
    while (!ended && int32_t(target - (lasttick + tickinterval)) >= 0) {
        lasttick += tickinterval;
        clock.ticks = lasttick;
        mainform->DXTimer1Timer();
        if (mainform->closed) {
            mainform->FormDestroy();
            ended = true;
        }
    }
    clock.ticks = target;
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
        return setsetting(name, w.back()) ? passed : bad();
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
        wait(uint32_t(a));
    } else if (ended && cmd != "expect" && cmd != "shot") {
        // The program has ended: input no longer reaches it.
    } else if (cmd == "move" && number(1, a) && number(2, b) && w.size() == 3) {
        mainform->FormMouseMove(int32_t(a), int32_t(b));
    } else if ((cmd == "press" || cmd == "release") && number(1, a) && number(2, b) && w.size() <= 4 &&
               readbutton(w.size() == 4 ? w[3] : "", button)) {
        if (cmd == "press") mainform->FormMouseDown(button, int32_t(a), int32_t(b));
        else mainform->FormMouseUp(button, int32_t(a), int32_t(b));
    } else if (cmd == "wheel" && w.size() == 2 && (w[1] == "up" || w[1] == "down")) {
        if (w[1] == "up") mainform->FormMouseWheelUp();
        else mainform->FormMouseWheelDown();
    } else if ((cmd == "keydown" || cmd == "keyup") && w.size() == 2 && readkey(w[1], key)) {
        if (cmd == "keydown") mainform->FormKeyDown(key);
        else mainform->FormKeyUp(key);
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
    return passed;
}
