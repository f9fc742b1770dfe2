#include "mainwindow/mainwindow.h"

#include <iostream>

#include "base/clock.h"
#include "controls/control.h"

namespace mirvo {

namespace {
constexpr uint32_t windowfontcolor = 15049626;
constexpr Area wholeframe{0, 0, framewidth, frameheight};
} // namespace

MainWindow::MainWindow(Services s)
    : services(std::move(s)), player(*services.audio, options, archives, services.jobs),
      framebuffers(FrameBuffers::SkinLater{})
{
    player.onrefusal = [this](const std::string& text) { showmessage(text); };
    font.name = "Arial";
    font.size = windowfontsize;
    font.bold = true;
    font.color = colorfromvalue(windowfontcolor);
}

MainWindow::~MainWindow() = default;

uint32_t MainWindow::now() { return services.clock->now(); }

std::vector<uint8_t> MainWindow::picture(const char* name) { return archives.picture(name).value_or(std::vector<uint8_t>()); }

void MainWindow::build()
{
    buildcover();
    buildrest();
}

void MainWindow::buildcover()
{
    findmodes();
    loadsettings();
    // The window starts on top or not as the user set it.
    applyalwaysontop();
    scalewindow();
    root = std::make_unique<ControlContainer>("main", inclusive(wholeframe));
    phases = PhaseMachine();
    try {
        archives.open(services.datafolders);
    } catch (...) {
        // The setup dialog may have been answered with OK: keep its choices.
        savesettings();
        throw;
    }
    closer = std::make_unique<ClosingController>(player, *services.audio, archives, text(), *services.window,
                                                 *services.clock, options);
    // Without a cover the skin shows for the cover's four seconds.
    framebuffers.initcover(picture("frontcover.jpg"), picture("skin1.jpg"));
    if (options.fullscreen) fullscreen(true);
    followpointer();
    starttick = now();
}

void MainWindow::buildrest()
{
    framebuffers.drawskin(picture("skin1.jpg"));
    drawnpointer.loadcursor(picture("qrsor24.bmp"));
    sharedfont = font;
    showinghelp = false;
    font.color = colorfromvalue(windowfontcolor);
    buildmainscreen();
    currentskin = 0;
}

void MainWindow::startmusic()
{
    player.openoutput();
    player.play("e.xm");
}

void MainWindow::shutdown()
{
    player.closeoutput();
    savesettings();
    archives.close();
    framebuffers.freebuffers();
    forgetcontrols();
}

bool MainWindow::requestclose()
{
    switch (phases.current()) {
    case Phase::main:
        phases.enter(Phase::closingsetup);
        return false;
    case Phase::closing:
        closer->fadeout();
        return false;
    case Phase::exit:
        // The desktop gets its own mode back before the window goes.
        if (options.fullscreen) normalscreen();
        return true;
    default:
        return false; // the cover, a transition or the set-up tick cannot be left
    }
}

void MainWindow::close()
{
    if (requestclose()) closegranted = true;
}

void MainWindow::paint(Area clip)
{
    // The closing sequence draws straight to the window.
    if (phases.current() == Phase::closing) return;
    WindowSurface& surface = services.window->surface();
    surface.lock();
    surface.copy(framebuffers.backbuffer, clip, clip.left, clip.top);
    surface.unlock();
}

void MainWindow::showmessage(const std::string& text)
{
    std::cerr << "mirvo2: " << text << "\n";
    if (!services.messagebox) return;
    services.messagebox->show(text);
    // The box takes the keyboard and the pointer: what was held is let go.
    focuslost();
    drag.on = false;
}

bool MainWindow::inputheld() { return services.messagebox && services.messagebox->open(); }

} // namespace mirvo
