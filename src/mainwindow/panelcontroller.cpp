/*
 * Runs the setup and music panels that take the place of the monitor's picture. A button press
 * asks the monitor to switch off, closes the open panel, or swaps panels. A request passes from
 * none to an asked state, and the monitor's switched-off callback turns it into an open panel by
 * creating its controls. Closing or swapping first runs the panel's apply step, which removes its
 * controls from the container. While a panel is open, its controls write the settings, the host
 * and the music player; the music-list queries also work with no panel open.
 */
#include "mainwindow/panelcontroller.h"

#include <iterator>
#include <memory>
#include <string>

#include "base/settings.h"
#include "controls/control.h"
#include "controls/listview.h"
#include "controls/slider.h"
#include "frames/framebuffers.h"
#include "mainwindow/skintable.h"
#include "music/musicplayer.h"

namespace mirvo {

namespace {

// The volume slider and the music list within the monitor's rectangle.
constexpr int32_t panelleft = 6, panelright = 8;
// On a monitor of {494, 283, 604, 376} the slider gets {500, 291, 596, 304} and the list gets
// {500, 310, 596, 376}.
constexpr int32_t slidertop = 8, sliderbottom = 21, listtop = 27;
constexpr int32_t musiclistfontsize = 8;
constexpr int32_t volumemax = 100;
// The setup list's switches, in order: full screen, always on top, fade,
// magnifier lens, rotor-zoom.
constexpr size_t switchcount = 5;

} // namespace

PanelController::PanelController(ControlContainer& controls, Monitor& monitor, FrameBuffers& frames, const Font& font,
                                 TextRenderer& text, Archives& archives, Settings& settings, MusicPlayer& music,
                                 PanelHost& host)
    : controls(controls), monitor(monitor), frames(frames), font(font), text(text), archives(archives),
      settings(settings), music(music), host(host), look(&skintable[0])
{
    // Only the two asked states react to this callback, so it does nothing when no panel is
    // waiting.
    monitor.onswitchedoff = [this](Control*) { monitorswitchedoff(); };
    monitor.switchedoffowner = this;
}

void PanelController::setupbutton() { buttonclick(PanelState::setup, PanelState::setupasked, &PanelController::setupcreate); }

void PanelController::musicbutton() { buttonclick(PanelState::music, PanelState::musicasked, &PanelController::musiccreate); }

void PanelController::buttonclick(PanelState mine, PanelState asked, void (PanelController::*create)())
{
    // The monitor goes dark and holds; the panel is made only later, in monitorswitchedoff.
    if (panel == PanelState::none) {
        monitor.setstate(Monitor::State::switchingoff, Monitor::State::held);
        panel = asked;
    } else if (panel == mine) {
        // A press on the open panel's own button closes it and lights the monitor again.
        close(Monitor::State::switchingon, Monitor::State::on);
    } else if (panel == PanelState::setup || panel == PanelState::music) {
        // The monitor is already off, so the old panel's controls go and the new ones are made at
        // once. A press in an asked state matches no branch and is ignored.
        apply();
        (this->*create)();
        panel = mine;
    }
}

void PanelController::apply()
{
    if (panel == PanelState::setup) setupapply();
    else if (panel == PanelState::music) musicapply();
}

void PanelController::close(Monitor::State state, Monitor::State next)
{
    // In an asked state the state is kept, so the later switched-off callback still opens the
    // panel.
    if (panel != PanelState::setup && panel != PanelState::music) return;
    apply();
    monitor.setstate(state, next);
    panel = PanelState::none;
}

void PanelController::monitorswitchedoff()
{
    if (panel == PanelState::setupasked) setupcreate(), panel = PanelState::setup;
    else if (panel == PanelState::musicasked) musiccreate(), panel = PanelState::music;
}

void PanelController::setlook(const SkinValues& skin) { look = &skin; }

void PanelController::setupcreate()
{
    Frame frame = frames.frame();
    // This clears the monitor's picture in the current frame before the panel is drawn over it.
    erasecontrol(frame, monitor);
    setupview = controls.add(
        std::make_unique<SwitchListView>("bsetupview", monitor.rect, font, "setup.txt", text, archives));
    setupview->font.color = look->panellistcolor;
    setupview->onpress = [this](Control*) { setuplistonclick(); };
    setupview->pressowner = this;
    const bool values[] = {settings.fullscreen, settings.alwaysontop, settings.fade, settings.magnifier, settings.rotorzoom};
    // The copy stops at the shorter of the five values and the list's states, so if setup.txt
    // yields fewer switches the rest are not set.
    for (size_t i = 0; i < std::size(values) && i < setupview->states.size(); ++i) setupview->states[i] = values[i];
}

void PanelController::setupapply()
{
    // Its pixels stay until the monitor repaints its area.
    controls.remove(setupview);
}

// Every press applies the switches at once.
void PanelController::setuplistonclick()
{
    // Fewer than five switches apply nothing, since each index below is read without a check.
    if (setupview->states.size() < switchcount) return;
    const std::vector<uint8_t>& s = setupview->states;
    host.setscreen(s[0] != 0);
    // The setting is stored before applyalwaysontop, which applies it as the setting says.
    settings.alwaysontop = s[1] != 0;
    host.applyalwaysontop();
    settings.fade = s[2] != 0;
    settings.magnifier = s[3] != 0;
    settings.rotorzoom = s[4] != 0;
}

void PanelController::musiccreate()
{
    Frame frame = frames.frame();
    erasecontrol(frame, monitor);
    const Rect m = monitor.rect;
    volumeslider = controls.add(std::make_unique<VolumeSlider>(
        "bvolume", Rect{m.left + panelleft, m.top + slidertop, m.right - panelright, m.top + sliderbottom}, 0,
        volumemax, settings.volume));
    volumeslider->framecolor = look->sliderframecolor;
    volumeslider->onchange = [this](Control*) { volumeonchange(); };
    volumeslider->changeowner = this;
    Font listfont = font;
    listfont.color = look->panellistcolor;
    listfont.bold = true;
    listfont.size = musiclistfontsize;
    musiclist = controls.add(std::make_unique<ListView>(
        "bmusiclist", Rect{m.left + panelleft, m.top + listtop, m.right - panelright, m.bottom}, listfont,
        "music.txt", text, archives));
    musiclist->onpress = [this](Control*) { musiclistonclick(); };
    musiclist->pressowner = this;
    // The first entry is selected, then the playing module's entry if the list has it.
    musiclist->select(0);
    selectplaying();
}

void PanelController::musicapply()
{
    controls.remove(volumeslider);
    controls.remove(musiclist);
}

void PanelController::musiclistonclick()
{
    if (musiclist->items.empty()) return;
    music.play(musiclist->items[size_t(musiclist->selected)].filename);
}

void PanelController::volumeonchange()
{
    // The setting and the player take the same position, from 0 to volumemax.
    settings.volume = volumeslider->position;
    music.setvolume(volumeslider->position);
}

// The module playing, if any, is the one selected.
void PanelController::selectplaying()
{
    const std::string playing = music.state();
    for (size_t i = 0; i < musiclist->items.size(); ++i)
        if (musiclist->items[i].filename == playing) musiclist->select(int32_t(i));
}

void PanelController::showscreenswitch(bool on)
{
    if (!setupview || setupview->states.empty()) return;
    setupview->states[0] = on;
    setupview->redraw = true;
}

std::vector<ListItem> PanelController::musicentries() const
{
    if (musiclist) return musiclist->items;
    // With no panel open, a temporary list is built only to read music.txt's entries.
    return ListView("bmusiclist", monitor.rect, font, "music.txt", text, archives).items;
}

ModuleTitles PanelController::musictitles(const std::string& module) const
{
    const auto find = [&module](const ListView& list) {
        for (size_t i = 0; i < list.items.size(); ++i)
            if (!module.empty() && list.items[i].filename == module) return ModuleTitles{list.lines[i], list.items[i].info1};
        return ModuleTitles{};
    };
    if (musiclist) return find(*musiclist);
    return find(ListView("bmusiclist", monitor.rect, font, "music.txt", text, archives));
}

void PanelController::followplaying()
{
    if (!musiclist) return;
    selectplaying();
    musiclist->follow = true;
}

bool PanelController::wheel(Point p, int32_t n)
{
    // A point outside the list's rectangle leaves the list untouched and returns false.
    if (!musiclist || !ptinrect(p, musiclist->rect)) return false;
    musiclist->scrolllines(n);
    return true;
}

} // namespace mirvo
