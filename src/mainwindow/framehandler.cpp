// The 20 ms frame handler: the cover, the transitions, the main screen and
// the closing, one tick at a time.
#include "mainwindow/mainwindow.h"

namespace mirvo {

namespace {
constexpr Area wholeframe{0, 0, framewidth, frameheight};
constexpr float coverseconds = 4.0f;
// A held arrow key scrolls a pixel for every whole 10 ms; a held entry key
// steps once 400 ms have gathered.
constexpr int32_t scrollstepms = 10;
constexpr int32_t entrystepms = 400;
} // namespace

void MainWindow::tick()
{
    elapsed = float(now() - starttick) / 1000.0f;
    player.update();
    switch (phases.current()) {
    case Phase::cover: tickcover(); break;
    case Phase::transition: ticktransition(); break;
    case Phase::main: tickmain(); break;
    case Phase::closingsetup: tickclosingsetup(); break;
    case Phase::closing: tickclosing(); break;
    case Phase::exit: close(); break;
    }
}

void MainWindow::tickcover()
{
    hidesystemcursor();
    if (!(elapsed > coverseconds)) return;
    begintransition(TransitionKind::fade, Phase::main, paintedscreen());
}

Bitmap MainWindow::paintedscreen()
{
    Bitmap screen = framebuffers.skinbuffer;
    root->redraw = true;
    // The transition shows whole frames: nothing to list.
    Frame target{screen, framebuffers.skinbuffer};
    root->paint(target);
    return screen;
}

void MainWindow::begintransition(TransitionKind kind, Phase next, Bitmap target)
{
    screenchange.starttransition(kind);
    screenchange.fadefrom = framebuffers.backbuffer;
    screenchange.fadeto = std::move(target);
    phases.begintransition(next, now());
}

void MainWindow::ticktransition()
{
    const float t = phases.transitiontime(now());
    if (t >= 1.0f || !options.fade) {
        screenchange.drawtransition(1.0f, framebuffers.backbuffer);
        paint(wholeframe);
        screenchange.endtransition();
        phases.endtransition();
        return;
    }
    root->update(elapsed);
    // Transition frames are shown whole: their painting files no rectangles.
    if (phases.next() == Phase::closing) {
        // The main screen keeps animating while it fades to black.
        Frame target{screenchange.fadefrom, framebuffers.skinbuffer};
        root->paint(target);
        closer->fadevolume(t);
    } else {
        Frame target{screenchange.fadeto, framebuffers.skinbuffer};
        root->paint(target);
    }
    screenchange.drawtransition(t, framebuffers.backbuffer);
    paint(wholeframe);
}

void MainWindow::tickmain()
{
    followasked();
    hidesystemcursor();
    repeatheldkeys();
    root->update(elapsed);
    Frame frame = framebuffers.frame();
    root->paint(frame);
    // Over the border of the full screen the system's pointer shows instead.
    const bool ownpointer = !pointeroverborder();
    drawnpointer.magnifier = options.magnifier;
    if (ownpointer) {
        drawnpointer.drawlens(frame, currentskin == 1, now());
        drawnpointer.drawcursor(frame);
    }
    framebuffers.flushdirtyrects(services.window->surface());
    if (ownpointer) {
        drawnpointer.erasecursor(frame);
        drawnpointer.eraselens(frame);
    }
}

// In full screen the frame is surrounded by black where the screen is wider
// or taller than it. A pointer there is off the frame: an arrow drawn cut at
// the frame's edge would stand far from it.
bool MainWindow::pointeroverborder() const
{
    const DrawnPointer& p = drawnpointer;
    return options.fullscreen && (p.mousex < 0 || p.mousex >= framewidth || p.mousey < 0 || p.mousey >= frameheight);
}

// The disk draws its own pointer over the frame; over the border of the full
// screen the system's shows.
void MainWindow::hidesystemcursor() { services.window->showsystemcursor(pointeroverborder()); }

// One key acts, the first held of text down, text up, previous, next; what
// is left below a step is dropped.
void MainWindow::repeatheldkeys()
{
    const uint32_t t = now();
    const int32_t d = int32_t(t - keytick);
    const int32_t steps = d / scrollstepms, entrysteps = d / entrystepms;
    if (held.held(HeldKey::textdown)) {
        if (steps > 0) scrolltext(-steps), keytick = t;
    } else if (held.held(HeldKey::textup)) {
        if (steps > 0) scrolltext(steps), keytick = t;
    } else if (held.held(HeldKey::previous)) {
        if (entrysteps > 0) stepentry(-1), keytick = t;
    } else if (held.held(HeldKey::next)) {
        if (entrysteps > 0) stepentry(1), keytick = t;
    } else {
        keytick = t;
    }
}

void MainWindow::tickclosingsetup()
{
    begintransition(TransitionKind::fade, Phase::closing, newframebitmap()); // the closing comes out of black
    closer->prepare();
}

void MainWindow::tickclosing()
{
    hidesystemcursor();
    if (closer->tick()) phases.enter(Phase::exit);
}

} // namespace mirvo
