// Keys a desktop user expects beyond the disk's own: full screen, quitting,
// the music and the ends of the text. None takes a key the disk already uses.
#include <algorithm>
#include <iterator>

#include "mirvo2/mirvo2gui.h"
#include "mirvo2controls/m2listview.h"
#include "mirvo2controls/m2monitor.h"
#include "mirvo2controls/m2textview.h"

namespace {

enum class desktopaction : uint8_t { none, close, screen, pause, stop, next, previous, home, end };

constexpr uint8_t anyshift = 0xFF;

// A key with exactly these modifiers (Alt+Enter is not Ctrl+Alt+Enter);
// the keyboard's media keys with any.
struct binding {
    uint16_t key;
    uint8_t shift;
    desktopaction action;
};
constexpr binding bindings[] = {
    {vkf11, 0, desktopaction::screen},
    {vkreturn, ssalt, desktopaction::screen},
    {vkq, ssctrl, desktopaction::close},
    {vkspace, 0, desktopaction::pause},
    {vkmediaplaypause, anyshift, desktopaction::pause},
    {vkmediastop, anyshift, desktopaction::stop},
    {vkmedianext, anyshift, desktopaction::next},
    {vkmediaprevious, anyshift, desktopaction::previous},
    {vkhome, 0, desktopaction::home},
    {vkend, 0, desktopaction::end},
};

desktopaction actionof(uint16_t key, uint8_t shift)
{
    for (const binding& b : bindings)
        if (b.key == key && (b.shift == anyshift || b.shift == shift)) return b.action;
    return desktopaction::none;
}

} // namespace

bool TForm1::desktopkey(uint16_t key, uint8_t shift, bool repeat)
{
    const desktopaction action = actionof(key, shift);
    if (action == desktopaction::none) return false;
    // A held key acts once: the keyboard's own repeat would switch back and
    // forth, or fade the closing out right after it began.
    if (repeat) return true;
    // A close request, refused where Escape's is; where close requests are
    // refused (the cover, a transition, the set-up tick of the closing) the
    // other keys are ignored too.
    if (action == desktopaction::close) {
        close();
        return true;
    }
    if (phase != phasemain && phase != phaseclosing) return true;
    switch (action) {
    case desktopaction::screen:
        // The closing draws only its two pictures on the window: a window
        // of a new size would show what was left on it around them.
        if (phase == phasemain) switchscreen();
        break;
    case desktopaction::pause: pauseorplay(); break;
    case desktopaction::stop: playmodule("@stop"); break;
    case desktopaction::next: stepmodule(1); break;
    case desktopaction::previous: stepmodule(-1); break;
    case desktopaction::home: textend(false); break;
    case desktopaction::end: textend(true); break;
    case desktopaction::close:
    case desktopaction::none: break;
    }
    return true;
}

// The setup panel's first switch turned over: an open panel shows the new
// mark, and the switch takes effect as a press on it would.
void TForm1::switchscreen()
{
    const bool on = !settings.fullscreen;
    if (setupview && !setupview->states.empty()) {
        setupview->states[0] = on;
        setupview->redraw = true;
    }
    setscreen(on);
    alwaysontopApply();
}

// Stopped, there is no place to go on from: play starts the first module.
void TForm1::pauseorplay()
{
    const std::string playing = music.musicstate();
    if (playing == "@off") return;
    if (playing == "@stop") stepmodule(1);
    else music.musicpause(!music.musicpaused());
}

// In the music list's order without its stop entry, round: after the last
// module comes the first. From a module the list lacks, or from none, the
// first is next and the last previous.
void TForm1::stepmodule(int32_t n)
{
    if (music.musicstate() == "@off") return;
    // The open panel's list, or the same list made for the moment.
    const std::vector<tm2listitem> entries =
        musiclist ? musiclist->items : tm2listview("bmusiclist", monitor->rect, font, "music.txt", text(), archives).items;
    std::vector<std::string> modules;
    for (const tm2listitem& entry : entries)
        if (!entry.filename.empty() && entry.filename != "@stop") modules.push_back(entry.filename);
    if (modules.empty()) return;
    const size_t count = modules.size();
    const auto at = std::find(modules.begin(), modules.end(), music.musicstate());
    size_t next = n > 0 ? 0 : count - 1;
    if (at != modules.end()) next = (size_t(at - modules.begin()) + (n > 0 ? 1 : count - 1)) % count;
    playmodule(modules[next]);
}

void TForm1::playmodule(const std::string& name)
{
    music.musicplay(name);
    if (!musiclist) return;
    // What plays now, as the panel chooses it when it opens.
    const std::string playing = music.musicstate();
    for (size_t i = 0; i < musiclist->items.size(); ++i)
        if (musiclist->items[i].filename == playing) musiclist->select(int32_t(i));
    musiclist->follow = true;
}

void TForm1::textend(bool end)
{
    if (!textview) return;
    const int32_t whole = textview->totalheight();
    textview->scrollby(end ? -whole : whole);
}
