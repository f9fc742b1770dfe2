#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/closingcontroller.h"
#include "mainwindow/display.h"
#include "mainwindow/heldkeys.h"
#include "mainwindow/messagebox.h"
#include "mainwindow/nowplaying.h"
#include "mainwindow/panelcontroller.h"
#include "mainwindow/phase.h"
#include "mainwindow/window.h"
#include "controls/control.h"
#include "frames/font.h"
#include "frames/lens.h"
#include "frames/framebuffers.h"
#include "frames/transitions.h"
#include "music/musicplayer.h"
#include "base/settings.h"
#include "archives/archives.h"

namespace mirvo {

class AudioDevice;
class BackgroundJobs;
class Clock;
class SettingsFile;
class SetupDialog;
struct SkinButton;
class ListItem;
class Button;
class Monitor;
class TextView;
class RoundListView;

// Everything the main window gets from its host (the real program, the
// scenario runner or a test): the seams to the outside world.
struct Services {
    Window* window = nullptr;             // with its drawing surface
    Clock* clock = nullptr;
    AudioDevice* audio = nullptr;         // required: a silent one where nothing may sound
    BackgroundJobs* jobs = nullptr;       // none: modules load in the call, the sound following the ticks exactly
    TextRenderer* text = nullptr;
    Display* display = nullptr;           // none: the window never changes its place or mode
    MessageBox* messagebox = nullptr;     // none: messages go to stderr only
    SettingsFile* settingsfile = nullptr; // none: keep the settings the host set, store nothing
    SetupDialog* setupdialog = nullptr;   // none: the dialog is skipped as if closed without OK
    std::vector<std::string> args;        // command-line arguments after the program name
    std::vector<std::string> datafolders; // where to look for the archives, in order; none: the working directory
    std::optional<int32_t> windowscale;   // the window's scale for this run ("--scale N"), over the setting
};

// Windows virtual-key codes, as the key handlers take them.
enum VirtualKey : uint16_t {
    vkescape = 27, vkprior = 33, vknext = 34, vkleft = 37, vkup = 38, vkright = 39, vkdown = 40,
    // The keys a desktop user expects besides: full screen, quitting, the
    // music, the ends of the text and help.
    vkreturn = 13, vkspace = 32, vkend = 35, vkhome = 36, vkq = 81, vkf1 = 112, vkf11 = 122,
    vkmedianext = 176, vkmediaprevious = 177, vkmediastop = 178, vkmediaplaypause = 179,
};

// Modifier keys held with a key, one bit each.
enum ModifierKey : uint8_t { ssshift = 1, ssalt = 2, ssctrl = 4 };

// The main window: creation, destruction, close requests and the 20 ms frame
// handler that drives everything on screen.
class MainWindow : private PanelHost {
public:
    explicit MainWindow(Services services);
    ~MainWindow();

    // Builds everything: buildcover, then buildrest.
    void build();
    // What the first frame needs: the settings (after the setup dialog, when
    // it is asked for), the window's mode and place, the archives and the
    // cover. Throws ArchiveError when an archive cannot be used.
    void buildcover();
    // What the cover does not show: the skin, the drawn pointer and the main
    // screen, with their pictures and text. The host may call it once the
    // cover is on screen, before the first tick.
    void buildrest();
    // The start-up module. Opening the sound device can take a good part of a
    // second, so the host calls this once the cover is on screen.
    void startmusic();
    void shutdown();
    // A close request: true when granted (the host then ends the program).
    bool requestclose();
    // Issues a close request, as the exit button, Escape or phase 5 do.
    void close();
    void paint(Area clip);
    void tick();

    // button: a MouseButton.
    void mousedown(uint8_t button, int32_t x, int32_t y);
    void mousemove(int32_t x, int32_t y);
    void mouseup(uint8_t button, int32_t x, int32_t y);
    void wheeldown();
    void wheelup();
    // shift: the modifier keys held (ssshift, ssalt, ssctrl).
    void keydown(uint16_t key, uint8_t shift = 0);
    void keyup(uint16_t key);
    // The window lost the keyboard focus.
    void focuslost();
    // The window system put the window in or out of full screen (the window
    // manager's own key for it): the disk follows as F11 would, on the main
    // screen or as soon as it shows.
    void followfullscreen(bool on);
    // Takes the pointer's place from the window system, as a move to it: at
    // start and whenever the window changed its place or size, so that the
    // drawn pointer is where the real one is before the mouse moves.
    void followpointer();

    // Settings store and command line.
    void loadsettings();
    void savesettings();
    int findswitch(const std::string& text) const;

    // Display modes: the desktop's and the best 640 x 480 one, found at
    // start; full screen or a centred window.
    void findmodes();
    void fullscreen(bool flag);
    // The window's scale from the command line, the setting or the desktop.
    void scalewindow();
    // The scale scalewindow takes, and the one asked for (0: automatic).
    int32_t chosenscale();
    int32_t askedscale() const;

    // The desktop's media controls (MPRIS): a command acts as its media key
    // does, under the same rules; the music's state; a module's titles as
    // the music list has them.
    void mediacommand(MediaCommand c);
    MusicState musicstate() const;
    ModuleTitles moduletitles(const std::string& module) const;

    // The speaker button's sample.
    void speakeronclick();
    // Makes skin n mod 2 current, through a block dissolve.
    void changeskin(int32_t n);

    // The user's options: the host may set them before build; the settings
    // file, when there is one, replaces them there.
    Settings& settings() { return options; }
    const Settings& settings() const { return options; }
    Phase phase() const { return phases.current(); }
    // The phase the running transition leads to.
    Phase nextphase() const { return phases.next(); }
    int32_t skin() const { return currentskin; } // 0 or 1
    PanelState panel() const { return panels ? panels->state() : PanelState::none; }
    bool helpshown() const { return showinghelp; } // the text view shows the help document
    const HeldKeys& heldkeys() const { return held; }
    // The closing sequence; once build has run.
    const ClosingController& closing() const { return *closer; }
    // The main screen's controls; none before build and after shutdown.
    const ControlContainer* controls() const { return root.get(); }
    const FrameBuffers& frames() const { return framebuffers; }
    const DrawnPointer& pointer() const { return drawnpointer; }
    const MusicPlayer& music() const { return player; }
    bool fullmodeavailable() const { return modes.fullmodeavailable; }
    const DisplayMode& fullmode() const { return modes.fullmode; }
    // Out of full screen, window pixels a frame pixel is wide and high.
    int32_t windowscale() const { return scale; }
    bool closed() const { return closegranted; }
    // A press on the background is dragging the window.
    bool dragging() const { return drag.on; }

private:
    // The window font's size, 13 pixels high; the setup panel's list takes it.
    static constexpr int32_t windowfontsize = 10;

    // The display's modes as found at start.
    struct DisplayModes {
        bool fullmodeavailable = false;
        DisplayMode desktopmode; // restored by normalscreen
        DisplayMode fullmode;    // the 640 x 480 mode full screen uses
    };
    // A window drag: the frame point that stays under the pointer.
    struct WindowDrag {
        bool on = false;
        int32_t x = 0, y = 0;
    };

    uint32_t now();
    TextRenderer& text() { return *services.text; }
    std::vector<uint8_t> picture(const char* name); // an entry of "gfx.dat"; empty when absent

    // A message: one line on stderr, and a box the main window waits on for
    // its input while the ticks go on.
    void showmessage(const std::string& text);
    // A message box is open: input waits until it is dismissed.
    bool inputheld();

    // The frame handler's phases.
    void tickcover();
    void ticktransition();
    void tickmain();
    void tickclosingsetup();
    void tickclosing();
    // Enters the transition phase towards `next`: from the frame now shown to target.
    void begintransition(TransitionKind kind, Phase next, Bitmap target);
    // The whole main screen painted over a copy of the skin.
    Bitmap paintedscreen();
    bool pointeroverborder() const;
    void hidesystemcursor();
    void repeatheldkeys();

    // The main screen's controls and their handlers.
    void buildmainscreen();
    Button* addbutton(const SkinButton& place, void (MainWindow::*handler)());
    void forgetcontrols(); // frees the controls and the handles to them
    void exitonclick();
    void helponclick();
    void listonclick();
    void setuponclick();
    void musiconclick();
    void showentry(const ListItem& item);
    // One keyboard step through the round list: -1 previous entry, +1 next.
    void stepentry(int32_t n);
    void scrolltext(int32_t delta);
    // n notches of the wheel, positive away from the user.
    void wheel(int32_t n);

    // The keys beyond the disk's own; true when the key is one of them.
    bool desktopkey(uint16_t key, uint8_t shift, bool repeat);
    // Turns full screen over as the setup panel's first switch does.
    void switchscreen();
    // Carries out what followfullscreen was told, once on the main screen.
    void followasked();
    void pauseorplay();
    // Plays the module `n` places on in the music list (-1: the one before).
    void stepmodule(int32_t n);
    // Plays as the music list does; an open list's choice follows.
    void playmodule(const std::string& name);
    void textend(bool end);

    // Full screen on or off, with the setting, as the setup panel's first
    // switch asks for it.
    void setscreen(bool on) override;
    void applyalwaysontop() override;
    void normalscreen();
    // Puts the window, scaled, in the middle of the desktop it is on.
    void centrewindow();

    Services services;
    Settings options;
    Archives archives;
    MusicPlayer player;
    Font font;       // the window font
    Font sharedfont; // the window font as build found it: the monitor's
    bool closegranted = false;

    PhaseMachine phases;
    uint32_t starttick = 0;
    float elapsed = 0; // seconds since build, as the controls' clock
    FrameBuffers framebuffers; // the composed frame, the skin behind it, its dirty list
    Transition screenchange;
    DrawnPointer drawnpointer; // the software cursor, the lens and the pointer position
    int32_t currentskin = 0;
    bool showinghelp = false;
    HeldKeys held;
    std::bitset<256> keysdown; // every key down now: a repeat of one is not a new press
    uint32_t keytick = 0;      // the last step of a held key
    WindowDrag drag;
    DisplayModes modes;
    std::optional<bool> askedscreen; // full screen as the window system last put it
    int32_t scale = 1;

    std::unique_ptr<ControlContainer> root;
    std::unique_ptr<PanelController> panels;
    std::unique_ptr<ClosingController> closer;
    // The controls of the main screen, owned by `root`, set where they are made.
    Button* buttons[4] = {}; // "bsetup", "bmusic", "bexit", "bhelp"
    Button* speaker = nullptr;
    Control* layers[2] = {};
    Monitor* monitor = nullptr;
    TextView* textview = nullptr;
    RoundListView* roundlist = nullptr;
};

} // namespace mirvo
