// The main screen's controls and the handlers they raise.
#include <algorithm>
#include <iterator>

#include "mirvo2/mirvo2gui.h"
#include "mirvo2/skintable.h"
#include "mirvo2controls/m2button.h"
#include "mirvo2controls/m2layer.h"
#include "mirvo2controls/m2monitor.h"
#include "mirvo2controls/m2roundlistview.h"
#include "mirvo2controls/m2slider.h"
#include "mirvo2controls/m2textview.h"

namespace {

// The colours a skin gives the text view and, through it, the round list.
void colourtext(tm2textview& textview, tm2roundlistview& roundlist, const tskinvalues& look)
{
    textview.font.color = look.textcolor;
    textview.thumbcolor = look.thumbcolor;
    textview.bartop = look.bartop;
    textview.barbottom = look.barbottom;
    tm2listview& list = *roundlist.listview;
    list.font.color = look.textcolor;
    list.thumbcolor = list.selcolor = textview.thumbcolor;
    list.bartop = textview.bartop;
    list.barbottom = textview.barbottom;
}

void colourmonitor(tm2monitor& monitor, const tskinvalues& look)
{
    monitor.backcolor = look.backcolor;
    monitor.forecolor = monitor.drawcolor = look.forecolor;
    monitor.textcolor = look.monitortextcolor;
}

} // namespace

// Every event of the main screen runs a handler of this window directly; the
// window is also the events' user data, as whoever sets an event sets both.
void TForm1::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const tskinvalues& look = skintable[0];
    void (TForm1::*const onclick[4])() = {&TForm1::setuponclick, &TForm1::musiconclick, &TForm1::exitonclick,
                                          &TForm1::helponclick};
    for (int i = 0; i < 4; ++i) buttons[i] = addbutton(look.buttons[i], onclick[i]);
    marycha = addbutton(marychabutton, &TForm1::marychaonclick);

    monitor = controls->add(
        std::make_unique<tm2monitor>("bmonitor", look.monitor, text(), archives, settings, sharedfont));
    colourmonitor(*monitor, look);
    monitor->onoutit = [this](tm2control*) { monitoronoutit(); };
    monitor->outitowner = this;
    panel = panelnone;

    // The text view and the round list keep copies of the window font at 8 pt.
    font.size = 8;
    textview =
        controls->add(std::make_unique<tm2textview>("btextview", look.textview, font, "", true, text(), archives));
    roundlist = controls->add(
        std::make_unique<tm2roundlistview>("blistview", look.listview, font, "lista2.txt", text(), archives));
    colourtext(*textview, *roundlist, look);
    roundlist->onpress = [this](tm2control*) { listonclick(); };
    roundlist->pressowner = this;
    roundlist->listview->select(2);
    listonclick();
    font.size = 10;

    for (size_t i = 0; i < std::size(skinlayers); ++i) {
        const tskinlayer& l = skinlayers[i];
        layers[i] = controls->add(std::make_unique<tm2layer>(l.name, l.topleft, l.picture, archives));
        layers[i]->visible = look.layersvisible;
    }
}

void TForm1::forgetcontrols()
{
    controls.reset();
    std::fill(std::begin(buttons), std::end(buttons), nullptr);
    std::fill(std::begin(layers), std::end(layers), nullptr);
    marycha = nullptr;
    monitor = nullptr;
    textview = nullptr;
    roundlist = nullptr;
    setupview = nullptr;
    volumeslider = nullptr;
    musiclist = nullptr;
}

tm2button* TForm1::addbutton(const tskinbutton& place, void (TForm1::*handler)())
{
    tm2button* button =
        controls->add(std::make_unique<tm2button>(place.name, place.topleft, place.down, place.up, archives));
    button->onclick = [this, handler](tm2control*) { (this->*handler)(); };
    button->owner = this;
    return button;
}

void TForm1::exitonclick() { close(); }

void TForm1::marychaonclick() { music.sampleplay("m2g.xwav"); }

// The round list's entry: its document in the text view, and on the monitor.
void TForm1::listonclick()
{
    const tm2listview& list = *roundlist->listview;
    if (list.items.empty()) return;
    const tm2listitem& item = list.items[size_t(list.selected)];
    if (textview->loaddoc(item.filename)) showentry(item);
    helpshown = false;
}

// The monitor shows the chosen entry; an open panel closes for it, and the
// monitor then comes on with the entry at once.
void TForm1::showentry(const tm2listitem& item)
{
    monitor->showitem(item);
    closepanel(tm2monitor::load, tm2monitor::switchingon);
}

void TForm1::helponclick()
{
    if (helpshown) {
        listonclick();
        helpshown = false;
    } else {
        textview->loaddoc("help.txt");
        helpshown = true;
    }
}

void TForm1::changeart(int32_t n)
{
    tm2listview& list = *roundlist->listview;
    const int32_t old = list.selected;
    const int32_t count = int32_t(list.items.size());
    int32_t k = n;
    // Headings cannot be selected, so the step tries the entries beyond them,
    // but never past the last entry or before the first.
    if (n >= 1) {
        do list.select(old + k++);
        while (list.selected == old && old + k < count - 1);
    } else {
        do list.select(old + k--);
        while (list.selected == old && old + k > 0);
    }
    listonclick();
    list.follow = true;
}

// The monitor's area doubles as the place of the setup and music panels. A
// panel opens once the monitor has switched off (monitoronoutit); the button
// of the open panel closes it, the other button swaps panels at once.
void TForm1::setuponclick() { panelbuttonclick(panelsetup, panelsetupasked, &TForm1::setupcreate); }

void TForm1::musiconclick() { panelbuttonclick(panelmusic, panelmusicasked, &TForm1::musiccreate); }

// The button of panel `mine`: `asked` is the state that waits for the monitor
// to switch off, `create` makes the panel's controls.
void TForm1::panelbuttonclick(uint8_t mine, uint8_t asked, void (TForm1::*create)())
{
    if (panel == panelnone) {
        monitor->setstate(tm2monitor::switchingoff, tm2monitor::held);
        panel = asked;
    } else if (panel == mine) {
        closepanel(tm2monitor::switchingon, tm2monitor::on);
    } else if (panel == panelsetup || panel == panelmusic) {
        applypanel();
        (this->*create)();
        panel = mine;
    }
}

// What the open panel shows is taken, and its controls go.
void TForm1::applypanel()
{
    if (panel == panelsetup) setupapply();
    else if (panel == panelmusic) musicapply();
}

// An open panel closes, and the monitor comes back through `state`, then
// `next`; with no panel open, nothing happens.
void TForm1::closepanel(uint8_t state, uint8_t next)
{
    if (panel != panelsetup && panel != panelmusic) return;
    applypanel();
    monitor->setstate(state, next);
    panel = panelnone;
}

void TForm1::monitoronoutit()
{
    if (panel == panelsetupasked) setupcreate(), panel = panelsetup;
    else if (panel == panelmusicasked) musiccreate(), panel = panelmusic;
}

void TForm1::setupcreate()
{
    tframe frame = frames.frame();
    erasecontrol(frame, *monitor);
    setupview = controls->add(
        std::make_unique<tm2booleanlistview>("bsetupview", monitor->rect, font, "setup.txt", text(), archives));
    setupview->font.color = skintable[skin].panellistcolor;
    setupview->onpress = [this](tm2control*) { setuplistonclick(); };
    setupview->pressowner = this;
    const bool values[] = {settings.fullscreen, settings.alwaysontop, settings.fade, settings.lupa, settings.rotorzoom};
    for (size_t i = 0; i < std::size(values) && i < setupview->states.size(); ++i) setupview->states[i] = values[i];
}

void TForm1::setupapply()
{
    // Its pixels stay until the monitor repaints its area.
    controls->remove(setupview);
}

void TForm1::setscreen(bool on)
{
    if (on != settings.fullscreen) fullscreen(on);
    // The value asked for even when the switch failed: it is what the user wants.
    settings.fullscreen = on;
}

// Every press applies the switches at once.
void TForm1::setuplistonclick()
{
    if (setupview->states.size() < 5) return;
    const std::vector<uint8_t>& s = setupview->states;
    setscreen(s[0] != 0);
    settings.alwaysontop = s[1] != 0;
    alwaysontopApply();
    settings.fade = s[2] != 0;
    settings.lupa = s[3] != 0;
    settings.rotorzoom = s[4] != 0;
}

void TForm1::musiccreate()
{
    tframe frame = frames.frame();
    erasecontrol(frame, *monitor);
    const Rect m = monitor->rect;
    const tskinvalues& look = skintable[skin];
    volumeslider = controls->add(std::make_unique<TVolumeSlider>(
        "bvolume", Rect{m.left + 6, m.top + 8, m.right - 8, m.top + 21}, 0, 100, settings.volume));
    volumeslider->framecolor = look.sliderframecolor;
    volumeslider->onchange = [this](tm2control*) { volumeonchange(); };
    volumeslider->changeowner = this;
    Font listfont = font;
    listfont.color = look.panellistcolor;
    listfont.bold = true;
    listfont.size = 8;
    musiclist = controls->add(std::make_unique<tm2listview>(
        "bmusiclist", Rect{m.left + 6, m.top + 27, m.right - 8, m.bottom}, listfont, "music.txt", text(), archives));
    musiclist->onpress = [this](tm2control*) { musiclistonclick(); };
    musiclist->pressowner = this;
    musiclist->select(0);
    // The module playing, if any, is the one selected.
    const std::string playing = music.musicstate();
    for (size_t i = 0; i < musiclist->items.size(); ++i)
        if (musiclist->items[i].filename == playing) musiclist->select(int32_t(i));
}

void TForm1::musicapply()
{
    controls->remove(volumeslider);
    controls->remove(musiclist);
}

void TForm1::musiclistonclick()
{
    if (musiclist->items.empty()) return;
    music.musicplay(musiclist->items[size_t(musiclist->selected)].filename);
}

void TForm1::volumeonchange()
{
    settings.volume = volumeslider->position;
    music.musicvolume(volumeslider->position);
}

// The other look of the main screen: the skin table written into the
// controls, the new background, and a block dissolve into it.
void TForm1::changeskin(int32_t n)
{
    const int32_t newskin = n % 2;
    if (newskin == skin) return;
    skin = newskin;
    // An open panel closes as its own button would; one only asked for opens
    // after the switch-off, in the new look.
    closepanel(tm2monitor::switchingon, tm2monitor::on);

    const tskinvalues& look = skintable[skin];
    for (tm2control* layer : layers) layer->visible = look.layersvisible;
    textview->rect = look.textview;
    colourtext(*textview, *roundlist, look);
    textview->reload();
    roundlist->buildlens(look.listview);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const tskinbutton& place = look.buttons[i];
        buttons[i]->rect.left = place.topleft.x;
        buttons[i]->rect.top = place.topleft.y;
        buttons[i]->setimages(place.down, place.up);
    }
    marycha->visible = look.marychavisible;
    monitor->rect = look.monitor;
    colourmonitor(*monitor, look);
    // Without the picture the old background stays.
    if (auto background = archives.picture(look.background)) drawjpeg(*background, frames.skinbuffer);

    begintransition(transitiondissolve, phasemain, paintedscreen());
    frames.backbuffer = transition.fadeto;
}
