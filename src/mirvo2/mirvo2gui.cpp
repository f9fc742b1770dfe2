#include "mirvo2/mirvo2gui.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "mirvo2share/clock.h"
#include "mirvo2gfx/rounding.h"
#include "mirvo2music/audiodevice.h"
#include "mirvo2controls/m2textview.h"

namespace {
constexpr uint32_t windowfontcolor = 15049626;
constexpr Area wholeframe{0, 0, framewidth, frameheight};
} // namespace

TForm1::TForm1(tservices s) : services(std::move(s)), music(*services.audio, settings, archives)
{
    font.name = "Arial";
    font.size = 10; // 13 pixels
    font.bold = true;
    font.color = colorfromvalue(windowfontcolor);
}

TForm1::~TForm1() = default;

uint32_t TForm1::now() { return services.clock->now(); }

std::vector<uint8_t> TForm1::picture(const char* name) { return archives.picture(name).value_or(std::vector<uint8_t>()); }

namespace {
// The closing's lines: the disk's own when it has them, else the stock ones.
tclosingtexts closingtexts(tarchives& archives)
{
    tclosingtexts texts{closinggreets(), closingcredits()};
    auto own = [&archives](const char* name) {
        const std::vector<uint8_t> line = archives.document(name).value_or(std::vector<uint8_t>());
        return std::string(line.begin(), line.end());
    };
    if (const std::string line = own("greets.txt"); !line.empty()) texts.greets = diskgreets(line);
    if (const std::string line = own("credits.txt"); !line.empty()) texts.credits = diskcredits(line);
    return texts;
}
} // namespace

void TForm1::FormCreate()
{
    findmodes();
    loadreg();
    // The window starts on top or not as the user set it.
    alwaysontopApply();
    scalewindow();
    controls = std::make_unique<tm2controlcollection>("main", inclusive(wholeframe));
    phase = phasecover;
    nextphase = phasecover;
    try {
        archives.open(services.datafolders);
    } catch (...) {
        // The setup dialog may have been answered with OK: keep its choices.
        savereg();
        throw;
    }
    frames.initbuffers(picture("skin1.jpg"));
    pointer.loadcursor(picture("qrsor24.bmp"));
    sharedfont = font;
    helpshown = false;
    font.color = colorfromvalue(windowfontcolor);
    buildmainscreen();
    skin = 0;
    // Without a cover the skin shows for the cover's four seconds.
    if (auto cover = archives.picture("frontcover.jpg")) drawjpeg(*cover, frames.backbuffer);
    if (settings.fullscreen) fullscreen(true);
    followpointer();
    starttick = now();
    created = true;
}

void TForm1::startmusic()
{
    music.musicinit();
    music.musicplay("e.xm");
}

void TForm1::FormDestroy()
{
    music.musicdone();
    savereg();
    archives.close();
    frames.freebuffers();
    forgetcontrols();
}

bool TForm1::FormClose()
{
    switch (phase) {
    case phasemain:
        phase = phaseclosingsetup;
        return false;
    case phaseclosing:
        savedvolume = services.audio->getvolume();
        closingstage = 3;
        stagestart = now();
        return false;
    case phaseexit:
        // The desktop gets its own mode back before the window goes.
        if (settings.fullscreen) normalscreen();
        return true;
    default:
        return false; // the cover, a transition or the set-up tick cannot be left
    }
}

void TForm1::close()
{
    if (FormClose()) closed = true;
}

void TForm1::FormPaint(Area clip)
{
    // The closing sequence draws straight to the window.
    if (phase == phaseclosing) return;
    WindowSurface& surface = services.window->surface();
    surface.lock();
    surface.copy(frames.backbuffer, clip, clip.left, clip.top);
    surface.unlock();
}

void TForm1::DXTimer1Timer()
{
    elapsed = float(now() - starttick) / 1000.0f;
    switch (phase) {
    case phasecover: tickcover(); break;
    case phasetransition: ticktransition(); break;
    case phasemain: tickmain(); break;
    case phaseclosingsetup: tickclosingsetup(); break;
    case phaseclosing: tickclosing(); break;
    case phaseexit: close(); break;
    }
}

void TForm1::tickcover()
{
    hidesystemcursor();
    if (!(elapsed > 4.0f)) return;
    begintransition(transitionfade, phasemain, paintedscreen());
}

Bitmap TForm1::paintedscreen()
{
    Bitmap screen = frames.skinbuffer;
    controls->redraw = true;
    // The transition shows whole frames: nothing to list.
    tframe target{screen, frames.skinbuffer};
    controls->paint(target);
    return screen;
}

void TForm1::begintransition(uint8_t kind, uint8_t next, Bitmap target)
{
    phase = phasetransition;
    nextphase = next;
    transition.starttransition(kind);
    transition.fadefrom = frames.backbuffer;
    transition.fadeto = std::move(target);
    transitionstart = now();
}

void TForm1::ticktransition()
{
    const float t = float(now() - transitionstart) / 1000.0f;
    if (t >= 1.0f || !settings.fade) {
        transition.drawtransition(1.0f, frames.backbuffer);
        FormPaint(wholeframe);
        transition.endtransition();
        phase = nextphase;
        return;
    }
    controls->update(elapsed);
    // Transition frames are shown whole: their painting files no rectangles.
    if (nextphase == phaseclosing) {
        // The main screen keeps animating while it fades to black.
        tframe target{transition.fadefrom, frames.skinbuffer};
        controls->paint(target);
        services.audio->setvolume(roundeven((1 - (long double)t) * savedvolume));
    } else {
        tframe target{transition.fadeto, frames.skinbuffer};
        controls->paint(target);
    }
    transition.drawtransition(t, frames.backbuffer);
    FormPaint(wholeframe);
}

void TForm1::tickmain()
{
    hidesystemcursor();
    repeatheldkeys();
    controls->update(elapsed);
    tframe frame = frames.frame();
    controls->paint(frame);
    // Over the border of the full screen the system's pointer shows instead.
    const bool ownpointer = !pointeroverborder();
    pointer.lupa = settings.lupa;
    if (ownpointer) {
        pointer.drawlens(frame, skin == 1, now());
        pointer.drawcursor(frame);
    }
    frames.flushdirtyrects(services.window->surface());
    if (ownpointer) {
        pointer.erasecursor(frame);
        pointer.eraselens(frame);
    }
}

// In full screen the frame is surrounded by black where the screen is wider
// or taller than it. A pointer there is off the frame: an arrow drawn cut at
// the frame's edge would stand far from it.
bool TForm1::pointeroverborder() const
{
    return settings.fullscreen && (pointer.mousex < 0 || pointer.mousex >= framewidth || pointer.mousey < 0 ||
                                   pointer.mousey >= frameheight);
}

// The disk draws its own pointer over the frame; over the border of the full
// screen the system's shows.
void TForm1::hidesystemcursor() { services.window->showsystemcursor(pointeroverborder()); }

// A held arrow key scrolls a pixel for every whole 10 ms since the last tick;
// a held entry key steps once 400 ms have gathered. One key acts, the first
// held of text down, text up, previous, next.
void TForm1::repeatheldkeys()
{
    const uint32_t t = now();
    const int32_t d = int32_t(t - keytick);
    const int32_t steps = d / 10, entrysteps = d / 400;
    if (keystate[keytextdown]) {
        if (steps > 0) scrolltext(-steps), keytick = t;
    } else if (keystate[keytextup]) {
        if (steps > 0) scrolltext(steps), keytick = t;
    } else if (keystate[keyprevious]) {
        if (entrysteps > 0) changeart(-1), keytick = t;
    } else if (keystate[keynext]) {
        if (entrysteps > 0) changeart(1), keytick = t;
    } else {
        keytick = t;
    }
}

void TForm1::scrolltext(int32_t delta)
{
    // The wheel scrolls in every phase, the cover's too, before the text view exists.
    if (textview) textview->scrollby(delta);
}

void TForm1::tickclosingsetup()
{
    begintransition(transitionfade, phaseclosing, newframebitmap()); // the closing comes out of black
    savedvolume = services.audio->getvolume();
    closingstage = 0;
}

void TForm1::tickclosing()
{
    if (closingstage == 0) {
        music.musicplay("dupa2.xm");
        // The closing module plays at the user's volume until the fade-out,
        // whatever the fade to black left the master volume at.
        music.musicvolume(settings.volume);
        closing.startclosing(picture("endcover.asc"), closingtexts(archives), text());
        closingstage = 1;
        closingstart = stagestart = now();
    }
    hidesystemcursor();
    const long double s = now() - stagestart;
    int32_t level = 255;
    if (closingstage == 1) {
        level = roundeven(s / 1000 * 255);
        if (level >= 255) {
            level = 255;
            closingstage = 2;
        }
    } else if (closingstage == 3) {
        level = 255 - roundeven(s / 2000 * 255);
        if (level <= 0) {
            level = 0;
            phase = phaseexit;
        }
        services.audio->setvolume(roundeven((long double)level / 255 * savedvolume));
    }
    closinglevel = level;
    closing.drawclosing(uint8_t(level), float(now() - closingstart) / 25.0f, text());
    // Straight to the window: the frame is not used while the disk closes.
    WindowSurface& surface = services.window->surface();
    surface.lock();
    const Bitmap& cover = closing.endcoverbitmap;
    const Bitmap& strip = closing.scrollerbitmap;
    surface.copy(cover, cover.bounds(), endcoverplace.x, endcoverplace.y);
    surface.copy(strip, strip.bounds(), scrollerplace.x, scrollerplace.y);
    surface.unlock();
    if (phase == phaseexit) closing.endclosing();
}

void TForm1::showmessage(const std::string& text)
{
    std::cerr << "mirvo2: " << text << "\n";
    if (!services.messagebox) return;
    services.messagebox->show(text);
    // The box takes the keyboard and the pointer: what was held is let go.
    FormDeactivate();
    dragging = false;
}

bool TForm1::inputheld() { return services.messagebox && services.messagebox->open(); }

void TForm1::FormMouseDown(uint8_t button, int32_t x, int32_t y)
{
    if (phase != phasemain || inputheld()) return;
    if (controls->mousedown(x, y, button)) return;
    // The container never gives the right button to a control: a right press
    // anywhere on the main screen changes the skin.
    if (button == mbright) {
        changeskin(skin + 1);
        return;
    }
    if (!settings.fullscreen) {
        dragging = true;
        dragx = x;
        dragy = y;
    }
}

void TForm1::FormMouseMove(int32_t x, int32_t y)
{
    if (inputheld()) return;
    if (phase == phasemain) {
        if (dragging) {
            // The grab point goes under the pointer.
            const Point p = services.window->pointerposition();
            services.window->moveto({p.x - dragx * windowscale, p.y - dragy * windowscale});
        } else {
            controls->mousemove(x, y);
        }
    }
    pointer.mousex = x;
    pointer.mousey = y;
}

void TForm1::followpointer()
{
    const Point p = services.window->framepointer();
    FormMouseMove(p.x, p.y);
}

void TForm1::FormMouseUp(uint8_t button, int32_t x, int32_t y)
{
    if (inputheld()) return;
    if (phase == phasemain) {
        controls->mouseup(x, y, button);
        dragging = false;
    } else if (phase == phaseclosing) {
        close();
    }
}

// The wheel scrolls the document in every phase, 20 pixels a notch.
void TForm1::FormMouseWheelDown()
{
    if (!inputheld()) scrolltext(-20);
}
void TForm1::FormMouseWheelUp()
{
    if (!inputheld()) scrolltext(20);
}

namespace {
// The held-key entry of a key, or -1: 0 text down, 1 text up, 4 previous, 5 next.
int keyentry(uint16_t key)
{
    switch (key) {
    case vkdown: return keytextdown;
    case vkup: return keytextup;
    case vkprior: case vkleft: return keyprevious;
    case vknext: case vkright: return keynext;
    default: return -1;
    }
}
} // namespace

// Entry keys step at once; the keyboard's own repeat gives no extra steps,
// since the entry is already held. The frame handler repeats held keys.
void TForm1::FormKeyDown(uint16_t key, uint8_t shift)
{
    if (inputheld()) return;
    const bool repeat = key < keysdown.size() && keysdown.test(key);
    if (key < keysdown.size()) keysdown.set(key);
    if (key == vkescape) close();
    if (desktopkey(key, shift, repeat)) return;
    const int entry = keyentry(key);
    if (entry < 0 || !roundlist) return; // nothing to step through before the screen is built
    if (entry == keyprevious && !keystate[keyprevious]) changeart(-1);
    if (entry == keynext && !keystate[keynext]) changeart(1);
    keystate[entry] = true;
}

// Keys released while another window has the focus never come back up here:
// forget them all, or the text would scroll on by itself.
void TForm1::FormDeactivate()
{
    std::fill(std::begin(keystate), std::end(keystate), false);
    keysdown.reset();
}

void TForm1::FormKeyUp(uint16_t key)
{
    if (inputheld()) return;
    if (key < keysdown.size()) keysdown.reset(key);
    if (int entry = keyentry(key); entry >= 0) keystate[entry] = false;
}
