// Keys a desktop user expects beyond the disk's own: full screen, quitting,
// the music, the ends of the text and help. None takes a key the disk already uses.
#include <algorithm>
#include <iterator>

#include "mainwindow/mainwindow.h"
#include "controls/textview.h"

namespace mirvo {

namespace {

enum class DesktopAction : uint8_t { none, close, screen, pause, stop, next, previous, home, end, help };

constexpr uint8_t anyshift = 0xFF;

// A key with exactly these modifiers (Alt+Enter is not Ctrl+Alt+Enter);
// the keyboard's media keys with any.
struct KeyBinding {
    uint16_t key;
    uint8_t shift;
    DesktopAction action;
};
constexpr KeyBinding bindings[] = {
    {vkf11, 0, DesktopAction::screen},
    {vkreturn, ssalt, DesktopAction::screen},
    {vkq, ssctrl, DesktopAction::close},
    {vkspace, 0, DesktopAction::pause},
    {vkmediaplaypause, anyshift, DesktopAction::pause},
    {vkmediastop, anyshift, DesktopAction::stop},
    {vkmedianext, anyshift, DesktopAction::next},
    {vkmediaprevious, anyshift, DesktopAction::previous},
    {vkhome, 0, DesktopAction::home},
    {vkend, 0, DesktopAction::end},
    {vkf1, 0, DesktopAction::help},
};

DesktopAction actionof(uint16_t key, uint8_t shift)
{
    for (const KeyBinding& b : bindings)
        if (b.key == key && (b.shift == anyshift || b.shift == shift)) return b.action;
    return DesktopAction::none;
}

} // namespace

bool MainWindow::desktopkey(uint16_t key, uint8_t shift, bool repeat)
{
    const DesktopAction action = actionof(key, shift);
    if (action == DesktopAction::none) return false;
    // A held key acts once: the keyboard's own repeat would switch back and
    // forth, or fade the closing out right after it began.
    if (repeat) return true;
    // A close request, refused where Escape's is; where close requests are
    // refused (the cover, a transition, the set-up tick of the closing) the
    // other keys are ignored too.
    if (action == DesktopAction::close) {
        close();
        return true;
    }
    const Phase phase = phases.current();
    if (phase != Phase::main && phase != Phase::closing) return true;
    switch (action) {
    case DesktopAction::screen:
        // The closing draws only its two pictures on the window: a window
        // of a new size would show what was left on it around them.
        if (phase == Phase::main) switchscreen();
        break;
    case DesktopAction::pause: pauseorplay(); break;
    case DesktopAction::stop: playmodule("@stop"); break;
    case DesktopAction::next: stepmodule(1); break;
    case DesktopAction::previous: stepmodule(-1); break;
    case DesktopAction::home: textend(false); break;
    case DesktopAction::end: textend(true); break;
    case DesktopAction::help:
        // As the help button, which is there on the main screen only.
        if (phase == Phase::main) helponclick();
        break;
    case DesktopAction::close:
    case DesktopAction::none: break;
    }
    return true;
}

// The setup panel's first switch turned over: an open panel shows the new
// mark, and the switch takes effect as a press on it would.
void MainWindow::switchscreen()
{
    const bool on = !options.fullscreen;
    panels->showscreenswitch(on);
    setscreen(on);
    applyalwaysontop();
}

void MainWindow::mediacommand(MediaCommand c)
{
    const PlaybackStatus status = musicstate().status;
    uint16_t key = vkmediaplaypause;
    switch (c) {
    case MediaCommand::play:
        if (status == PlaybackStatus::playing) return;
        break;
    case MediaCommand::pause:
        if (status != PlaybackStatus::playing) return;
        break;
    case MediaCommand::playpause: break;
    case MediaCommand::stop: key = vkmediastop; break;
    case MediaCommand::next: key = vkmedianext; break;
    case MediaCommand::previous: key = vkmediaprevious; break;
    }
    keydown(key);
    keyup(key);
}

MusicState MainWindow::musicstate() const
{
    const std::string& playing = player.state();
    if (playing == "@off" || playing == "@stop") return {};
    return {player.ispaused() ? PlaybackStatus::paused : PlaybackStatus::playing, playing};
}

ModuleTitles MainWindow::moduletitles(const std::string& module) const
{
    return panels ? panels->musictitles(module) : ModuleTitles{};
}

// The closing keeps its window as it is, as it does for F11.
void MainWindow::followfullscreen(bool on)
{
    askedscreen = on;
    if (phases.current() == Phase::main) followasked();
}

void MainWindow::followasked()
{
    if (!askedscreen) return;
    const bool on = *askedscreen;
    askedscreen.reset();
    if (on != options.fullscreen) switchscreen();
}

// Stopped, there is no place to go on from: play starts the first module.
void MainWindow::pauseorplay()
{
    const std::string playing = player.state();
    if (playing == "@off") return;
    if (playing == "@stop") stepmodule(1);
    else player.pause(!player.ispaused());
}

// In the music list's order without its stop entry, round: after the last
// module comes the first. From a module the list lacks, or from none, the
// first is next and the last previous.
void MainWindow::stepmodule(int32_t n)
{
    if (player.state() == "@off") return;
    std::vector<std::string> modules;
    for (const ListItem& entry : panels->musicentries())
        if (!entry.filename.empty() && entry.filename != "@stop") modules.push_back(entry.filename);
    if (modules.empty()) return;
    const size_t count = modules.size();
    const auto at = std::find(modules.begin(), modules.end(), player.state());
    size_t next = n > 0 ? 0 : count - 1;
    if (at != modules.end()) next = (size_t(at - modules.begin()) + (n > 0 ? 1 : count - 1)) % count;
    playmodule(modules[next]);
}

void MainWindow::playmodule(const std::string& name)
{
    player.play(name);
    // What plays now, as the panel chooses it when it opens.
    panels->followplaying();
}

void MainWindow::textend(bool end)
{
    if (!textview) return;
    const int32_t whole = textview->totalheight();
    textview->scrollby(end ? -whole : whole);
}

} // namespace mirvo
