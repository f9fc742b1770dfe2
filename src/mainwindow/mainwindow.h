#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/display.h"
#include "mainwindow/messagebox.h"
#include "mainwindow/window.h"
#include "controls/control.h"
#include "controls/monitor.h"
#include "frames/closing.h"
#include "frames/font.h"
#include "frames/lens.h"
#include "frames/framebuffers.h"
#include "frames/transitions.h"
#include "music/musicplayer.h"
#include "base/settings.h"
#include "archives/archives.h"

namespace mirvo {

class AudioDevice;
class Clock;
class SettingsFile;
class SetupDialog;
struct SkinButton;
class ListItem;
class Button;
class Monitor;
class TextView;
class ListView;
class SwitchListView;
class RoundListView;
class VolumeSlider;

// Everything the main window gets from its host (the real program, the
// scenario runner or a test): the seams to the outside world.
struct Services {
    Window* window = nullptr;             // with its drawing surface
    Clock* clock = nullptr;
    AudioDevice* audio = nullptr;         // required: a silent one where nothing may sound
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
    // music and the ends of the text.
    vkreturn = 13, vkspace = 32, vkend = 35, vkhome = 36, vkq = 81, vkf11 = 122,
    vkmedianext = 176, vkmediaprevious = 177, vkmediastop = 178, vkmediaplaypause = 179,
};

// Modifier keys held with a key, one bit each.
enum ModifierKey : uint8_t { ssshift = 1, ssalt = 2, ssctrl = 4 };

// Entries of the held-key flags; the other entries are never set.
enum : uint8_t { keytextdown = 0, keytextup = 1, keyprevious = 4, keynext = 5, keycount = 13 };

// Phases of the frame handler.
enum : uint8_t {
    phasecover = 0, phasetransition = 1, phasemain = 2, phaseclosingsetup = 3, phaseclosing = 4, phaseexit = 5,
};

// States of the monitor's area, which doubles as the place of the panels.
enum : uint8_t {
    panelnone = 0,       // the monitor shows the chosen entry
    panelsetupasked = 1, // the monitor is switching off for the setup panel
    panelsetup = 2,      // the setup panel is shown
    panelmusicasked = 3, // the monitor is switching off for the music panel
    panelmusic = 4,      // the music panel is shown
};

// The main window: creation, destruction, close requests and the 20 ms frame
// handler that drives everything on screen.
class MainWindow {
public:
    explicit MainWindow(Services services);
    ~MainWindow();

    // Builds everything; throws ArchiveError when an archive cannot be used.
    void build();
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
    // Takes the pointer's place from the window system, as a move to it: at
    // start and whenever the window changed its place or size, so that the
    // drawn pointer is where the real one is before the mouse moves.
    void followpointer();

    // Settings store and command line.
    void loadsettings();
    void savesettings();
    int findswitch(const std::string& text) const;

    // Handlers of the main screen's controls.
    void buildmainscreen();
    void exitonclick();
    void speakeronclick();
    void helponclick();
    void listonclick();
    // One keyboard step through the round list: -1 previous entry, +1 next.
    void stepentry(int32_t n);
    void setuponclick();
    void musiconclick();
    void panelbuttonclick(uint8_t mine, uint8_t asked, void (MainWindow::*create)());
    void applypanel();
    void closepanel(Monitor::State state, Monitor::State next);
    void monitorswitchedoff();
    void setupcreate();
    void setupapply();
    void setuplistonclick();
    void musiccreate();
    void musicapply();
    void musiclistonclick();
    // The volume slider moved: the stored volume and the music's.
    void volumeonchange();
    // Makes skin n mod 2 current, through a block dissolve.
    void changeskin(int32_t n);

    // Display modes: the desktop's and the best 640 x 480 one, found at
    // start; full screen or a centred window, on top or not.
    void findmodes();
    void fullscreen(bool flag);
    void normalscreen();
    void applyalwaysontop();
    // The window's scale from the command line, the setting or the desktop.
    void scalewindow();

    Services services;
    // The user's options: the host may set them before build; the
    // settings file, when there is one, replaces them there.
    Settings settings;
    bool created = false; // build ran to its end
    bool closed = false;  // a close request was granted

    std::unique_ptr<ControlContainer> controls;
    uint8_t phase = phasecover;
    uint8_t nextphase = phasecover;
    int32_t skin = 0;
    uint8_t panel = panelnone;
    bool helpshown = false;
    int32_t closinglevel = 0; // grey level of the closing sequence, 0..255
    bool keystate[keycount] = {}; // held keys, by entry
    std::bitset<256> keysdown;    // every key down now: a repeat of one is not a new press
    bool dragging = false;        // a window drag from a press on the background

    FrameBuffers frames; // the composed frame, the skin behind it, its dirty list
    Transition transition;
    DrawnPointer pointer; // the software cursor, the lens and the pointer position
    MusicPlayer music;
    bool fullmodeavailable = false;
    DisplayMode desktopmode; // found at start, restored by normalscreen
    DisplayMode fullmode;    // the 640 x 480 mode full screen uses
    int32_t windowscale = 1;  // out of full screen, window pixels a frame pixel is wide and high
    ClosingSequence closing;         // the end cover and the credits strip, with the lines it scrolls

    // A message: one line on stderr, and a box the main window waits on for
    // its input while the ticks go on.
    void showmessage(const std::string& text);
    // A message box is open: input waits until it is dismissed.
    bool inputheld();

private:
    Archives archives;
    Font font;       // the window font
    Font sharedfont; // the window font as build found it: the monitor's
    uint32_t starttick = 0;
    float elapsed = 0;
    uint32_t transitionstart = 0;
    uint32_t keytick = 0;
    uint8_t closingstage = 0;
    uint32_t closingstart = 0;
    uint32_t stagestart = 0;
    int32_t savedvolume = 0;
    int32_t dragx = 0, dragy = 0;

    // The controls of the main screen, owned by `controls`, set where they are
    // made; the panel controls only while their panel is open.
    Button* buttons[4] = {}; // "bsetup", "bmusic", "bexit", "bhelp"
    Button* speaker = nullptr;
    Control* layers[2] = {};
    Monitor* monitor = nullptr;
    TextView* textview = nullptr;
    RoundListView* roundlist = nullptr;
    SwitchListView* setupview = nullptr;
    VolumeSlider* volumeslider = nullptr;
    ListView* musiclist = nullptr;

    uint32_t now();
    TextRenderer& text() { return *services.text; }
    std::vector<uint8_t> picture(const char* name); // an entry of "gfx.dat"; empty when absent
    void forgetcontrols(); // frees the controls and the handles to them
    void showentry(const ListItem& item);
    void repeatheldkeys();
    // The keys beyond the disk's own; true when the key is one of them.
    bool desktopkey(uint16_t key, uint8_t shift, bool repeat);
    // Full screen on or off, with the setting, as the setup panel's first
    // switch asks for it; switchscreen turns it over as that switch does.
    void setscreen(bool on);
    void switchscreen();
    void pauseorplay();
    // Plays the module `n` places on in the music list (-1: the one before).
    void stepmodule(int32_t n);
    // Plays as the music list does; an open list's choice follows.
    void playmodule(const std::string& name);
    void textend(bool end);
    void scrolltext(int32_t delta);
    Button* addbutton(const SkinButton& place, void (MainWindow::*handler)());
    // Enters the transition phase towards `next`: from the frame now shown to target.
    void begintransition(TransitionKind kind, uint8_t next, Bitmap target);
    // The whole main screen painted over a copy of the skin.
    Bitmap paintedscreen();
    void tickcover();
    void ticktransition();
    void tickmain();
    bool pointeroverborder() const;
    // Puts the window, scaled, in the middle of the desktop it is on.
    void centrewindow(int32_t height);
    void hidesystemcursor();
    void tickclosingsetup();
    void tickclosing();
};

} // namespace mirvo
