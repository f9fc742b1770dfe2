// The pointer, the wheel and the keys as the window hands them on.
#include <optional>

#include "mainwindow/mainwindow.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"

namespace mirvo {

namespace {

constexpr int32_t wheelnotch = 20; // pixels the text moves a notch of the wheel

// The held key a key stands for, if any.
std::optional<HeldKey> heldkeyof(uint16_t key)
{
    switch (key) {
    case vkdown: return HeldKey::textdown;
    case vkup: return HeldKey::textup;
    case vkprior: case vkleft: return HeldKey::previous;
    case vknext: case vkright: return HeldKey::next;
    default: return std::nullopt;
    }
}

} // namespace

void MainWindow::mousedown(uint8_t button, int32_t x, int32_t y)
{
    if (phases.current() != Phase::main || inputheld()) return;
    if (root->mousedown(x, y, MouseButton(button))) return;
    // The container never gives the right button to a control: a right press
    // anywhere on the main screen changes the skin.
    if (button == mbright) {
        changeskin(currentskin + 1);
        return;
    }
    if (!options.fullscreen) drag = {true, x, y};
}

void MainWindow::mousemove(int32_t x, int32_t y)
{
    if (inputheld()) return;
    if (phases.current() == Phase::main) {
        if (drag.on) {
            // The grab point goes under the pointer.
            const Point p = services.window->pointerposition();
            services.window->moveto({p.x - drag.x * scale, p.y - drag.y * scale});
        } else {
            root->mousemove(x, y);
        }
    }
    drawnpointer.mousex = x;
    drawnpointer.mousey = y;
}

void MainWindow::followpointer()
{
    const Point p = services.window->framepointer();
    mousemove(p.x, p.y);
}

void MainWindow::mouseup(uint8_t button, int32_t x, int32_t y)
{
    if (inputheld()) return;
    if (phases.current() == Phase::main) {
        root->mouseup(x, y, MouseButton(button));
        drag.on = false;
    } else if (phases.current() == Phase::closing) {
        close();
    }
}

void MainWindow::wheeldown() { wheel(-1); }
void MainWindow::wheelup() { wheel(1); }

// On the main screen the wheel scrolls the list under the pointer: the music
// list a line a notch, the round list an entry; anywhere else, and in every
// phase, it scrolls the document.
void MainWindow::wheel(int32_t n)
{
    if (inputheld()) return;
    const Point at{drawnpointer.mousex, drawnpointer.mousey};
    if (phases.current() == Phase::main) {
        if (panels->wheel(at, n)) return;
        if (ptinrect(at, roundlist->rect)) {
            roundlist->listview->scrolllines(n);
            return;
        }
    }
    scrolltext(n * wheelnotch);
}

void MainWindow::scrolltext(int32_t delta)
{
    // The wheel scrolls in every phase, the cover's too, before the text view exists.
    if (textview) textview->scrollby(delta);
}

// Entry keys step at once; the keyboard's own repeat gives no extra steps,
// since the entry is already held. The frame handler repeats held keys.
void MainWindow::keydown(uint16_t key, uint8_t shift)
{
    if (inputheld()) return;
    const bool repeat = key < keysdown.size() && keysdown.test(key);
    if (key < keysdown.size()) keysdown.set(key);
    if (key == vkescape) close();
    if (desktopkey(key, shift, repeat)) return;
    const std::optional<HeldKey> k = heldkeyof(key);
    if (!k || !roundlist) return; // nothing to step through before the screen is built
    if (*k == HeldKey::previous && !held.held(HeldKey::previous)) stepentry(-1);
    if (*k == HeldKey::next && !held.held(HeldKey::next)) stepentry(1);
    held.press(*k);
}

// Keys released while another window has the focus never come back up here:
// forget them all, or the text would scroll on by itself.
void MainWindow::focuslost()
{
    held.releaseall();
    keysdown.reset();
}

void MainWindow::keyup(uint16_t key)
{
    if (inputheld()) return;
    if (key < keysdown.size()) keysdown.reset(key);
    if (const std::optional<HeldKey> k = heldkeyof(key)) held.release(*k);
}

} // namespace mirvo
