#pragma once
#include <cstdint>
#include <vector>

#include "controls/listitem.h"
#include "controls/monitor.h"
#include "mainwindow/nowplaying.h"

namespace mirvo {

class Archives;
class ControlContainer;
struct FrameBuffers;
class ListView;
class MusicPlayer;
class SwitchListView;
class TextRenderer;
class VolumeSlider;
struct Font;
struct Settings;
struct SkinValues;

// States of the monitor's area, which doubles as the place of the panels.
enum class PanelState : uint8_t {
    none,       // the monitor shows the chosen entry
    setupasked, // the monitor is switching off for the setup panel
    setup,      // the setup panel is shown
    musicasked, // the monitor is switching off for the music panel
    music,      // the music panel is shown
};

// What the setup panel's switches change in the window itself.
class PanelHost {
public:
    // Full screen on or off, with the setting, as the first switch asks.
    virtual void setscreen(bool on) = 0;
    // Keeps the window on top of others or not, as the setting says.
    virtual void applyalwaysontop() = 0;

protected:
    ~PanelHost() = default;
};

// The setup and music panels over the monitor's area: the state of that
// area, the panels' controls while they are open, and what their buttons and
// lists do. A panel opens once the monitor has switched off; the button of
// the open panel closes it, the other button swaps panels at once.
class PanelController {
public:
    // The panels are added to `controls` in the monitor's rectangle, the
    // setup list with the window font; they change `settings` and `music`.
    PanelController(ControlContainer& controls, Monitor& monitor, FrameBuffers& frames, const Font& font,
                    TextRenderer& text, Archives& archives, Settings& settings, MusicPlayer& music, PanelHost& host);

    PanelState state() const { return panel; }
    void setupbutton();
    void musicbutton();
    // An open panel closes, and the monitor comes back through `state`, then
    // `next`; with no panel open, nothing happens.
    void close(Monitor::State state, Monitor::State next);
    // The colours of the panels opened from now on.
    void setlook(const SkinValues& skin);

    // The setup panel's full-screen switch, where the panel is open, shows `on`.
    void showscreenswitch(bool on);
    // The entries of the music list: the open panel's, or the same list read
    // for the moment.
    std::vector<ListItem> musicentries() const;
    // A module's title and second line in the music list; empty when it lacks it.
    ModuleTitles musictitles(const std::string& module) const;
    // An open music list chooses the module playing and scrolls to it.
    void followplaying();
    // n notches of the wheel at p (positive: away from the user): an open
    // music list under p scrolls a line a notch. False when none is there.
    bool wheel(Point p, int32_t n);

private:
    // The button of panel `mine`: `asked` waits for the monitor to switch
    // off, `create` makes the panel's controls.
    void buttonclick(PanelState mine, PanelState asked, void (PanelController::*create)());
    void monitorswitchedoff();
    // What the open panel shows is taken, and its controls go.
    void apply();
    void setupcreate();
    void setupapply();
    void setuplistonclick();
    void musiccreate();
    void musicapply();
    void musiclistonclick();
    void volumeonchange();
    void selectplaying();

    ControlContainer& controls;
    Monitor& monitor;
    FrameBuffers& frames;
    const Font& font;
    TextRenderer& text;
    Archives& archives;
    Settings& settings;
    MusicPlayer& music;
    PanelHost& host;
    const SkinValues* look;

    PanelState panel = PanelState::none;
    // The panels' controls, owned by `controls`, while their panel is open.
    SwitchListView* setupview = nullptr;
    VolumeSlider* volumeslider = nullptr;
    ListView* musiclist = nullptr;
};

} // namespace mirvo
