/*
 * Answers display queries from the page's viewport size and turns full-screen mode changes into
 * page full-screen requests.
 */
#include "web/pagedisplay.h"

#include "web/page.h"

namespace mirvo {

namespace {

// The colour depth a page reports: it has no other.
constexpr int32_t pagebits = 32;

} // namespace

DisplayMode PageDisplay::desktopmode()
{
    return {pagebits, page::viewportwidth(), page::viewportheight()};
}

bool PageDisplay::enummode(int32_t i, DisplayMode& mode)
{
    // There is a single mode, index 0, at the frame's size, so enumeration ends at index 1.
    if (i != 0) return false;
    mode = {pagebits, framewidth, frameheight};
    return true;
}

DisplayChange PageDisplay::changemode(const DisplayMode& mode)
{
    // Any other size fails without leaving windowed display; only the frame's own size goes full
    // screen.
    if (mode.width != framewidth || mode.height != frameheight) return DisplayChange::badmode;
    page::fullscreen(true);
    return DisplayChange::changed;
}

void PageDisplay::leavefullscreen()
{
    page::fullscreen(false);
}

Area PageDisplay::desktoparea() { return {0, 0, page::viewportwidth(), page::viewportheight()}; }

void PageDisplay::setwindowscale(int32_t n) { page::windowscale(n); }

void PageMessages::show(const std::string& text) { page::showmessage(text); }

bool PageMessages::open() { return page::messageopen(); }

} // namespace mirvo
