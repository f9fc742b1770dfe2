#include "mainwindow/mainwindow.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "base/clock.h"
#include "frames/rounding.h"
#include "music/audiodevice.h"
#include "controls/textview.h"

namespace mirvo {

namespace {
constexpr uint32_t windowfontcolor = 15049626;
constexpr Area wholeframe{0, 0, framewidth, frameheight};
} // namespace

MainWindow::MainWindow(Services s) : services(std::move(s)), music(*services.audio, settings, archives)
{
    font.name = "Arial";
    font.size = 10; // 13 pixels
    font.bold = true;
    font.color = colorfromvalue(windowfontcolor);
}

MainWindow::~MainWindow() = default;

uint32_t MainWindow::now() { return services.clock->now(); }

std::vector<uint8_t> MainWindow::picture(const char* name) { return archives.picture(name).value_or(std::vector<uint8_t>()); }

namespace {
// The closing's lines: the disk's own when it has them, else the stock ones.
ClosingTexts closingtexts(Archives& archives)
{
    ClosingTexts texts{closinggreets(), closingcredits()};
    auto own = [&archives](const char* name) {
        const std::vector<uint8_t> line = archives.document(name).value_or(std::vector<uint8_t>());
        return std::string(line.begin(), line.end());
    };
    if (const std::string line = own("greets.txt"); !line.empty()) texts.greets = diskgreets(line);
    if (const std::string line = own("credits.txt"); !line.empty()) texts.credits = diskcredits(line);
    return texts;
}
} // namespace

void MainWindow::build()
{
    findmodes();
    loadsettings();
    // The window starts on top or not as the user set it.
    applyalwaysontop();
    scalewindow();
    controls = std::make_unique<ControlContainer>("main", inclusive(wholeframe));
    phase = phasecover;
    nextphase = phasecover;
    try {
        archives.open(services.datafolders);
    } catch (...) {
        // The setup dialog may have been answered with OK: keep its choices.
        savesettings();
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

void MainWindow::startmusic()
{
    music.openoutput();
    music.play("e.xm");
}

void MainWindow::shutdown()
{
    music.closeoutput();
    savesettings();
    archives.close();
    frames.freebuffers();
    forgetcontrols();
}

bool MainWindow::requestclose()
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

void MainWindow::close()
{
    if (requestclose()) closed = true;
}

void MainWindow::paint(Area clip)
{
    // The closing sequence draws straight to the window.
    if (phase == phaseclosing) return;
    WindowSurface& surface = services.window->surface();
    surface.lock();
    surface.copy(frames.backbuffer, clip, clip.left, clip.top);
    surface.unlock();
}

void MainWindow::tick()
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

void MainWindow::tickcover()
{
    hidesystemcursor();
    if (!(elapsed > 4.0f)) return;
    begintransition(TransitionKind::fade, phasemain, paintedscreen());
}

Bitmap MainWindow::paintedscreen()
{
    Bitmap screen = frames.skinbuffer;
    controls->redraw = true;
    // The transition shows whole frames: nothing to list.
    Frame target{screen, frames.skinbuffer};
    controls->paint(target);
    return screen;
}

void MainWindow::begintransition(TransitionKind kind, uint8_t next, Bitmap target)
{
    phase = phasetransition;
    nextphase = next;
    transition.starttransition(kind);
    transition.fadefrom = frames.backbuffer;
    transition.fadeto = std::move(target);
    transitionstart = now();
}

void MainWindow::ticktransition()
{
    const float t = float(now() - transitionstart) / 1000.0f;
    if (t >= 1.0f || !settings.fade) {
        transition.drawtransition(1.0f, frames.backbuffer);
        paint(wholeframe);
        transition.endtransition();
        phase = nextphase;
        return;
    }
    controls->update(elapsed);
    // Transition frames are shown whole: their painting files no rectangles.
    if (nextphase == phaseclosing) {
        // The main screen keeps animating while it fades to black.
        Frame target{transition.fadefrom, frames.skinbuffer};
        controls->paint(target);
        services.audio->setvolume(roundeven((1 - (long double)t) * savedvolume));
    } else {
        Frame target{transition.fadeto, frames.skinbuffer};
        controls->paint(target);
    }
    transition.drawtransition(t, frames.backbuffer);
    paint(wholeframe);
}

void MainWindow::tickmain()
{
    hidesystemcursor();
    repeatheldkeys();
    controls->update(elapsed);
    Frame frame = frames.frame();
    controls->paint(frame);
    // Over the border of the full screen the system's pointer shows instead.
    const bool ownpointer = !pointeroverborder();
    pointer.magnifier = settings.magnifier;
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
bool MainWindow::pointeroverborder() const
{
    return settings.fullscreen && (pointer.mousex < 0 || pointer.mousex >= framewidth || pointer.mousey < 0 ||
                                   pointer.mousey >= frameheight);
}

// The disk draws its own pointer over the frame; over the border of the full
// screen the system's shows.
void MainWindow::hidesystemcursor() { services.window->showsystemcursor(pointeroverborder()); }

// A held arrow key scrolls a pixel for every whole 10 ms since the last tick;
// a held entry key steps once 400 ms have gathered. One key acts, the first
// held of text down, text up, previous, next.
void MainWindow::repeatheldkeys()
{
    const uint32_t t = now();
    const int32_t d = int32_t(t - keytick);
    const int32_t steps = d / 10, entrysteps = d / 400;
    if (keystate[keytextdown]) {
        if (steps > 0) scrolltext(-steps), keytick = t;
    } else if (keystate[keytextup]) {
        if (steps > 0) scrolltext(steps), keytick = t;
    } else if (keystate[keyprevious]) {
        if (entrysteps > 0) stepentry(-1), keytick = t;
    } else if (keystate[keynext]) {
        if (entrysteps > 0) stepentry(1), keytick = t;
    } else {
        keytick = t;
    }
}

void MainWindow::scrolltext(int32_t delta)
{
    // The wheel scrolls in every phase, the cover's too, before the text view exists.
    if (textview) textview->scrollby(delta);
}

void MainWindow::tickclosingsetup()
{
    begintransition(TransitionKind::fade, phaseclosing, newframebitmap()); // the closing comes out of black
    savedvolume = services.audio->getvolume();
    closingstage = 0;
}

void MainWindow::tickclosing()
{
    if (closingstage == 0) {
        music.play("dupa2.xm");
        // The closing module plays at the user's volume until the fade-out,
        // whatever the fade to black left the master volume at.
        music.setvolume(settings.volume);
        closing.start(picture("endcover.asc"), closingtexts(archives), text());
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
    closing.draw(uint8_t(level), float(now() - closingstart) / 25.0f, text());
    // Straight to the window: the frame is not used while the disk closes.
    WindowSurface& surface = services.window->surface();
    surface.lock();
    const Bitmap& cover = closing.endcoverbitmap;
    const Bitmap& strip = closing.scrollerbitmap;
    surface.copy(cover, cover.bounds(), endcoverplace.x, endcoverplace.y);
    surface.copy(strip, strip.bounds(), scrollerplace.x, scrollerplace.y);
    surface.unlock();
    if (phase == phaseexit) closing.end();
}

void MainWindow::showmessage(const std::string& text)
{
    std::cerr << "mirvo2: " << text << "\n";
    if (!services.messagebox) return;
    services.messagebox->show(text);
    // The box takes the keyboard and the pointer: what was held is let go.
    focuslost();
    dragging = false;
}

bool MainWindow::inputheld() { return services.messagebox && services.messagebox->open(); }

void MainWindow::mousedown(uint8_t button, int32_t x, int32_t y)
{
    if (phase != phasemain || inputheld()) return;
    if (controls->mousedown(x, y, MouseButton(button))) return;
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

void MainWindow::mousemove(int32_t x, int32_t y)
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

void MainWindow::followpointer()
{
    const Point p = services.window->framepointer();
    mousemove(p.x, p.y);
}

void MainWindow::mouseup(uint8_t button, int32_t x, int32_t y)
{
    if (inputheld()) return;
    if (phase == phasemain) {
        controls->mouseup(x, y, MouseButton(button));
        dragging = false;
    } else if (phase == phaseclosing) {
        close();
    }
}

// The wheel scrolls the document in every phase, 20 pixels a notch.
void MainWindow::wheeldown()
{
    if (!inputheld()) scrolltext(-20);
}
void MainWindow::wheelup()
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
void MainWindow::keydown(uint16_t key, uint8_t shift)
{
    if (inputheld()) return;
    const bool repeat = key < keysdown.size() && keysdown.test(key);
    if (key < keysdown.size()) keysdown.set(key);
    if (key == vkescape) close();
    if (desktopkey(key, shift, repeat)) return;
    const int entry = keyentry(key);
    if (entry < 0 || !roundlist) return; // nothing to step through before the screen is built
    if (entry == keyprevious && !keystate[keyprevious]) stepentry(-1);
    if (entry == keynext && !keystate[keynext]) stepentry(1);
    keystate[entry] = true;
}

// Keys released while another window has the focus never come back up here:
// forget them all, or the text would scroll on by itself.
void MainWindow::focuslost()
{
    std::fill(std::begin(keystate), std::end(keystate), false);
    keysdown.reset();
}

void MainWindow::keyup(uint16_t key)
{
    if (inputheld()) return;
    if (key < keysdown.size()) keysdown.reset(key);
    if (int entry = keyentry(key); entry >= 0) keystate[entry] = false;
}

} // namespace mirvo
