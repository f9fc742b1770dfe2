// The main screen's controls and the handlers they raise.
#include "mirvo2/mirvo2gui.h"
#include "mirvo2/skintable.h"
#include "mirvo2controls/m2button.h"

namespace {

// Events carry the window as their user data.
template <void (TForm1::*handler)()> void formevent(void* owner, tm2control*) { (static_cast<TForm1*>(owner)->*handler)(); }

} // namespace

void TForm1::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const tskinvalues& look = skintable[0];
    const tm2event onclick[] = {emptyevent, emptyevent, formevent<&TForm1::exitonclick>, emptyevent};
    for (int i = 0; i < 4; ++i) addbutton(look.buttons[i], onclick[i]);
    addbutton(marychabutton, formevent<&TForm1::marychaonclick>);
}

void TForm1::addbutton(const tskinbutton& place, tm2event onclick)
{
    tm2button* button = controls->add(std::make_unique<tm2button>(place.name, place.topleft, place.down, place.up));
    button->onclick = onclick;
    button->owner = this;
}

void TForm1::exitonclick() { close(); }

void TForm1::marychaonclick() { music.sampleplay("m2g.xwav"); }
