// The main screen's controls and the handlers they raise.
#include "mirvo2/mirvo2gui.h"
#include "mirvo2controls/m2button.h"
#include "mirvo2music/mirvo2music.h"

namespace {

// Events carry the window as their user data.
template <void (TForm1::*handler)()> void formevent(void* owner, tm2control*) { (static_cast<TForm1*>(owner)->*handler)(); }

struct ButtonPlace {
    const char* name;
    Point position;
    const char* down;
    const char* up;
    tm2event onclick;
};

} // namespace

void TForm1::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const ButtonPlace buttons[] = {
        {"bsetup", {475, 403}, "bsetupdn.jpg", "bsetupup.jpg", emptyevent},
        {"bmusic", {525, 400}, "bmusicdn.jpg", "bmusicup.jpg", emptyevent},
        {"bexit", {573, 406}, "bexitdn.jpg", "bexitup.jpg", formevent<&TForm1::exitonclick>},
        {"bhelp", {477, 91}, "bhelpdn.jpg", "bhelpup.jpg", emptyevent},
        {"bmarycha", {118, 387}, "bmarychadn.jpg", "bmarychaup.jpg", formevent<&TForm1::marychaonclick>},
    };
    for (const ButtonPlace& b : buttons) {
        tm2button* button = controls->add(std::make_unique<tm2button>(b.name, b.position, b.down, b.up));
        button->onclick = b.onclick;
        button->owner = this;
    }
}

void TForm1::exitonclick() { close(); }

void TForm1::marychaonclick() { sampleplay("m2g.xwav"); }
