// The main screen's controls and the handlers they raise.
#include "mirvo2/mirvo2gui.h"
#include "mirvo2/skintable.h"
#include "mirvo2controls/m2button.h"
#include "mirvo2controls/m2layer.h"
#include "mirvo2controls/m2monitor.h"
#include "mirvo2controls/m2roundlistview.h"
#include "mirvo2controls/m2slider.h"
#include "mirvo2controls/m2textview.h"
#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"

namespace {

// Events carry the window as their user data.
template <void (TForm1::*handler)()> void formevent(void* owner, tm2control*) { (static_cast<TForm1*>(owner)->*handler)(); }

void listevent(void* owner, tm2control* sender) { static_cast<TForm1*>(owner)->listonclick(sender); }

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

void TForm1::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const tskinvalues& look = skintable[0];
    const tm2event onclick[] = {formevent<&TForm1::setuponclick>, formevent<&TForm1::musiconclick>,
                                formevent<&TForm1::exitonclick>, formevent<&TForm1::helponclick>};
    for (int i = 0; i < 4; ++i) addbutton(look.buttons[i], onclick[i]);
    addbutton(marychabutton, formevent<&TForm1::marychaonclick>);

    auto* monitor = controls->add(std::make_unique<tm2monitor>("bmonitor", look.monitor, text()));
    colourmonitor(*monitor, look);
    monitor->onoutit = formevent<&TForm1::monitoronoutit>;
    monitor->outitowner = this;
    panel = panelnone;

    // The text view and the round list keep copies of the window font at 8 pt.
    font.size = 8;
    auto* textview = controls->add(std::make_unique<tm2textview>("btextview", look.textview, font, "", true, text()));
    auto* roundlist =
        controls->add(std::make_unique<tm2roundlistview>("blistview", look.listview, font, "lista2.txt", text()));
    colourtext(*textview, *roundlist, look);
    roundlist->onpress = listevent;
    roundlist->pressowner = this;
    roundlist->listview->select(2);
    roundlist->onpress(roundlist->pressowner, roundlist);
    font.size = 10;

    for (const tskinlayer& l : skinlayers) {
        auto* layer = controls->add(std::make_unique<tm2layer>(l.name, l.topleft, l.picture));
        layer->visible = look.layersvisible;
    }
}

void TForm1::addbutton(const tskinbutton& place, tm2event onclick)
{
    tm2button* button = controls->add(std::make_unique<tm2button>(place.name, place.topleft, place.down, place.up));
    button->onclick = onclick;
    button->owner = this;
}

void TForm1::exitonclick() { close(); }

void TForm1::marychaonclick() { music.sampleplay("m2g.xwav"); }

namespace {
// The list a list event speaks of: the round list's own list view, or the
// sender itself.
tm2listview* eventlist(tm2control* sender)
{
    if (auto* round = dynamic_cast<tm2roundlistview*>(sender)) return round->listview.get();
    return dynamic_cast<tm2listview*>(sender);
}
} // namespace

void TForm1::listonclick(tm2control* sender)
{
    tm2listview* list = eventlist(sender);
    if (!list || list->items.empty()) return;
    auto* textview = controls->find<tm2textview>("btextview");
    if (!textview) return;
    const tm2listitem& item = list->items[size_t(list->selected)];
    if (textview->loaddoc(item.filename)) showentry(item);
    helpshown = false;
}

// The monitor shows the chosen entry; an open panel closes for it, and the
// monitor then comes on with the entry at once.
void TForm1::showentry(const tm2listitem& item)
{
    tm2monitor* monitor = controls->find<tm2monitor>("bmonitor");
    if (!monitor) return;
    monitor->showitem(item);
    if (panel == panelsetup) {
        setupapply();
        monitor->setstate(tm2monitor::load, tm2monitor::switchingon);
        panel = panelnone;
    } else if (panel == panelmusic) {
        musicapply();
        monitor->setstate(tm2monitor::load, tm2monitor::switchingon);
        panel = panelnone;
    }
}

void TForm1::helponclick()
{
    if (helpshown) {
        listonclick(controls->find<tm2roundlistview>("blistview"));
        helpshown = false;
    } else if (auto* textview = controls->find<tm2textview>("btextview")) {
        textview->loaddoc("help.txt");
        helpshown = true;
    }
}

void TForm1::changeart(int32_t n)
{
    tm2control* c = controls->find<tm2control>("blistview");
    tm2listview* list = c ? eventlist(c) : nullptr;
    if (!list) return;
    const int32_t old = list->selected;
    const int32_t count = int32_t(list->items.size());
    int32_t k = n;
    // Headings cannot be selected, so the step tries the entries beyond them,
    // but never past the last entry or before the first.
    if (n >= 1) {
        do list->select(old + k++);
        while (list->selected == old && old + k < count - 1);
    } else {
        do list->select(old + k--);
        while (list->selected == old && old + k > 0);
    }
    c->onpress(c->pressowner, c);
    list->follow = true;
}

// The monitor's area doubles as the place of the setup and music panels. A
// panel opens once the monitor has switched off (monitoronoutit); the button
// of the open panel closes it, the other button swaps panels at once.
void TForm1::setuponclick()
{
    tm2monitor* monitor = controls->find<tm2monitor>("bmonitor");
    if (!monitor) return;
    switch (panel) {
    case panelnone:
        monitor->setstate(tm2monitor::switchingoff, tm2monitor::held);
        panel = panelsetupasked;
        break;
    case panelsetup:
        setupapply();
        monitor->setstate(tm2monitor::switchingon, tm2monitor::on);
        panel = panelnone;
        break;
    case panelmusic:
        musicapply();
        setupcreate();
        panel = panelsetup;
        break;
    default: break;
    }
}

void TForm1::musiconclick()
{
    tm2monitor* monitor = controls->find<tm2monitor>("bmonitor");
    if (!monitor) return;
    switch (panel) {
    case panelnone:
        monitor->setstate(tm2monitor::switchingoff, tm2monitor::held);
        panel = panelmusicasked;
        break;
    case panelsetup:
        setupapply();
        musiccreate();
        panel = panelmusic;
        break;
    case panelmusic:
        musicapply();
        monitor->setstate(tm2monitor::switchingon, tm2monitor::on);
        panel = panelnone;
        break;
    default: break;
    }
}

void TForm1::monitoronoutit()
{
    if (panel == panelsetupasked) setupcreate(), panel = panelsetup;
    else if (panel == panelmusicasked) musiccreate(), panel = panelmusic;
}

void TForm1::setupcreate()
{
    tm2monitor* monitor = controls->find<tm2monitor>("bmonitor");
    if (!monitor) return;
    tframe frame = frames.frame();
    erasecontrol(frame, *monitor);
    auto* list =
        controls->add(std::make_unique<tm2booleanlistview>("bsetupview", monitor->rect, font, "setup.txt", text()));
    list->font.color = skintable[skin].panellistcolor;
    list->onpress = formevent<&TForm1::setuplistonclick>;
    list->pressowner = this;
    const bool values[] = {settings.fullscreen, settings.alwaysontop, settings.fade, settings.lupa, settings.rotorzoom};
    for (size_t i = 0; i < std::size(values) && i < list->states.size(); ++i) list->states[i] = values[i];
}

void TForm1::setupapply()
{
    // Its pixels stay until the monitor repaints its area.
    controls->remove(controls->indexof("bsetupview"));
}

// Every press applies the switches at once.
void TForm1::setuplistonclick()
{
    auto* list = controls->find<tm2booleanlistview>("bsetupview");
    if (!list || list->states.size() < 5) return;
    const std::vector<uint8_t>& s = list->states;
    if ((s[0] != 0) != settings.fullscreen) fullscreen(s[0] != 0);
    // The list's value even when the switch failed: it is what was asked for.
    settings.fullscreen = s[0] != 0;
    settings.alwaysontop = s[1] != 0;
    alwaysontopApply();
    settings.fade = s[2] != 0;
    settings.lupa = s[3] != 0;
    settings.rotorzoom = s[4] != 0;
}

void TForm1::musiccreate()
{
    tm2monitor* monitor = controls->find<tm2monitor>("bmonitor");
    if (!monitor) return;
    tframe frame = frames.frame();
    erasecontrol(frame, *monitor);
    const Rect m = monitor->rect;
    const tskinvalues& look = skintable[skin];
    auto* slider = controls->add(std::make_unique<TVolumeSlider>(
        "bvolume", Rect{m.left + 6, m.top + 8, m.right - 8, m.top + 21}, 0, 100, settings.volume, music));
    slider->framecolor = look.sliderframecolor;
    Font listfont = font;
    listfont.color = look.panellistcolor;
    listfont.bold = true;
    listfont.size = 8;
    auto* list = controls->add(std::make_unique<tm2listview>(
        "bmusiclist", Rect{m.left + 6, m.top + 27, m.right - 8, m.bottom}, listfont, "music.txt", text()));
    list->onpress = formevent<&TForm1::musiclistonclick>;
    list->pressowner = this;
    list->select(0);
    // The module playing, if any, is the one selected.
    const std::string playing = music.musicstate();
    for (size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i].filename == playing) list->select(int32_t(i));
}

void TForm1::musicapply()
{
    controls->remove(controls->indexof("bvolume"));
    controls->remove(controls->indexof("bmusiclist"));
}

void TForm1::musiclistonclick()
{
    auto* list = controls->find<tm2listview>("bmusiclist");
    if (!list || list->items.empty()) return;
    music.musicplay(list->items[size_t(list->selected)].filename);
}

// The other look of the main screen: the skin table written into the
// controls, the new background, and a block dissolve into it.
void TForm1::changeskin(int32_t n)
{
    const int32_t newskin = n % 2;
    if (newskin == skin) return;
    skin = newskin;
    auto* monitor = controls->find<tm2monitor>("bmonitor");
    // An open panel closes as its own button would; one only asked for opens
    // after the switch-off, in the new look.
    if (panel == panelsetup || panel == panelmusic) {
        if (panel == panelsetup) setupapply();
        else musicapply();
        if (monitor) monitor->setstate(tm2monitor::switchingon, tm2monitor::on);
        panel = panelnone;
    }

    const tskinvalues& look = skintable[skin];
    for (const tskinlayer& l : skinlayers)
        if (tm2control* layer = controls->find<tm2control>(l.name)) layer->visible = look.layersvisible;
    auto* textview = controls->find<tm2textview>("btextview");
    auto* roundlist = controls->find<tm2roundlistview>("blistview");
    if (textview && roundlist) {
        textview->rect = look.textview;
        colourtext(*textview, *roundlist, look);
        textview->reload();
        roundlist->buildlens(look.listview);
    }
    for (const tskinbutton& place : look.buttons) {
        if (auto* button = controls->find<tm2button>(place.name)) {
            button->rect.left = place.topleft.x;
            button->rect.top = place.topleft.y;
            button->setimages(place.down, place.up);
        }
    }
    if (tm2control* mary = controls->find<tm2control>(marychabutton.name)) mary->visible = look.marychavisible;
    if (monitor) {
        monitor->rect = look.monitor;
        colourmonitor(*monitor, look);
    }
    // Without the picture the old background stays.
    if (auto background = gfxdata->find(look.background)) drawjpeg(*background, frames.skinbuffer);

    begintransition(transitiondissolve, phasemain, paintedscreen());
    frames.backbuffer = transition.fadeto;
}
