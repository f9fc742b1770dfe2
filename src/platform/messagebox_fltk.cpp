#include "platform/messagebox_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <SDL_syswm.h>

#include <algorithm>

#include "platform/fltkdisplay.h"

namespace mirvo {

namespace {

constexpr int margin = 16;
constexpr int buttonwidth = 80, buttonheight = 26;
constexpr int narrowest = 240, widest = 520; // of the text
constexpr int textsize = 14;
constexpr const char* caption = "Mirvo ][";

// The X window of the main window, 0 when it has none.
::Window xwindowof(SDL_Window* window)
{
    if (!window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// FLTK draws "@..." as a symbol and "&x" as an underlined x; a path may
// hold either.
std::string plain(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '@' || c == '&') out += c;
        out += c;
    }
    return out;
}

} // namespace

struct MessageWindow {
    explicit MessageWindow(const std::string& message) : text(plain(message))
    {
        int w = widest, h = 0;
        fl_font(FL_HELVETICA, textsize);
        fl_measure(text.c_str(), w, h);
        w = std::clamp(w, narrowest, widest);
        window = std::make_unique<Fl_Double_Window>(w + 2 * margin, h + 3 * margin + buttonheight, caption);
        auto* label = new Fl_Box(margin, margin, w, h, text.c_str());
        label->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        label->labelsize(textsize);
        auto* ok = new Fl_Return_Button((window->w() - buttonwidth) / 2, h + 2 * margin, buttonwidth, buttonheight, "OK");
        ok->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
        window->end();
        window->set_non_modal();
    }

    std::string text;
    std::unique_ptr<Fl_Double_Window> window;
};

FltkMessageBoxes::FltkMessageBoxes() = default;

FltkMessageBoxes::~FltkMessageBoxes()
{
    closeall();
    fltkclosedisplay();
}

void FltkMessageBoxes::show(const std::string& text)
{
    if (!fltkopendisplay()) return;
    auto box = std::make_unique<MessageWindow>(text);
    Fl_Window& window = *box->window;
    const bool overmain = xwindowof(owner) && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN);
    if (overmain) {
        centreovermain(window);
    } else {
        int sx, sy, sw, sh;
        Fl::screen_work_area(sx, sy, sw, sh);
        window.position(sx + (sw - window.w()) / 2, sy + (sh - window.h()) / 2);
    }
    window.show();
    markasdialog(window);
    if (overmain) keepabovemain(window);
    Fl::flush();
    boxes.push_back(std::move(box));
}

void FltkMessageBoxes::centreovermain(Fl_Window& window)
{
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(owner, &x, &y);
    SDL_GetWindowSize(owner, &w, &h);
    window.position(x + (w - window.w()) / 2, y + (h - window.h()) / 2);
}

// Kept above the main window, also when that stays on top or fills the
// screen.
void FltkMessageBoxes::keepabovemain(Fl_Window& window)
{
    XSetTransientForHint(fl_display, fl_xid(&window), xwindowof(owner));
}

// A box opened before the main window showed (a refused full screen at the
// start) stood alone, and the main window, on top of others, then hid it:
// the disk took no input and the user saw no reason why.
void FltkMessageBoxes::ownershown()
{
    if (!xwindowof(owner)) return;
    for (auto& box : boxes) {
        Fl_Window& window = *box->window;
        centreovermain(window);
        keepabovemain(window);
        window.show(); // raised over the main window
    }
    if (!boxes.empty()) Fl::flush();
}

void FltkMessageBoxes::forgetdismissed()
{
    std::erase_if(boxes, [](const std::unique_ptr<MessageWindow>& box) { return !box->window->shown(); });
}

bool FltkMessageBoxes::open()
{
    forgetdismissed();
    return !boxes.empty();
}

void FltkMessageBoxes::pump()
{
    if (boxes.empty()) return;
    Fl::check();
    forgetdismissed();
}

void FltkMessageBoxes::wait(double seconds)
{
    if (boxes.empty()) return;
    Fl::wait(seconds);
    forgetdismissed();
}

void FltkMessageBoxes::closeall()
{
    for (auto& box : boxes) box->window->hide();
    boxes.clear();
    if (fl_display) Fl::flush();
}

} // namespace mirvo
