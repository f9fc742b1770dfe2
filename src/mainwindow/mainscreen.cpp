// The main screen's controls and the handlers they raise.
#include <algorithm>
#include <iterator>

#include "mainwindow/mainwindow.h"
#include "mainwindow/skintable.h"
#include "controls/button.h"
#include "controls/layer.h"
#include "controls/monitor.h"
#include "controls/roundlistview.h"
#include "controls/slider.h"
#include "controls/textview.h"

namespace mirvo {

namespace {

// The colours a skin gives the text view and, through it, the round list.
void colourtext(TextView& textview, RoundListView& roundlist, const SkinValues& look)
{
    textview.font.color = look.textcolor;
    textview.thumbcolor = look.thumbcolor;
    textview.bartop = look.bartop;
    textview.barbottom = look.barbottom;
    ListView& list = *roundlist.listview;
    list.font.color = look.textcolor;
    list.thumbcolor = list.selcolor = textview.thumbcolor;
    list.bartop = textview.bartop;
    list.barbottom = textview.barbottom;
}

void colourmonitor(Monitor& monitor, const SkinValues& look)
{
    monitor.backcolor = look.backcolor;
    monitor.forecolor = monitor.drawcolor = look.forecolor;
    monitor.textcolor = look.monitortextcolor;
}

} // namespace

// Every event of the main screen runs a handler of this window directly; the
// window is also the events' user data, as whoever sets an event sets both.
void MainWindow::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const SkinValues& look = skintable[0];
    void (MainWindow::*const onclick[4])() = {&MainWindow::setuponclick, &MainWindow::musiconclick, &MainWindow::exitonclick,
                                          &MainWindow::helponclick};
    for (int i = 0; i < 4; ++i) buttons[i] = addbutton(look.buttons[i], onclick[i]);
    speaker = addbutton(speakerbutton, &MainWindow::speakeronclick);

    monitor = controls->add(
        std::make_unique<Monitor>("bmonitor", look.monitor, text(), archives, settings, sharedfont));
    colourmonitor(*monitor, look);
    monitor->onoutit = [this](Control*) { monitorswitchedoff(); };
    monitor->outitowner = this;
    panel = panelnone;

    // The text view and the round list keep copies of the window font at 8 pt.
    font.size = 8;
    textview =
        controls->add(std::make_unique<TextView>("btextview", look.textview, font, "", true, text(), archives));
    roundlist = controls->add(
        std::make_unique<RoundListView>("blistview", look.listview, font, "lista2.txt", text(), archives));
    colourtext(*textview, *roundlist, look);
    roundlist->onpress = [this](Control*) { listonclick(); };
    roundlist->pressowner = this;
    roundlist->listview->select(2);
    listonclick();
    font.size = 10;

    for (size_t i = 0; i < std::size(skinlayers); ++i) {
        const SkinLayer& l = skinlayers[i];
        layers[i] = controls->add(std::make_unique<PictureLayer>(l.name, l.topleft, l.picture, archives));
        layers[i]->visible = look.layersvisible;
    }
}

void MainWindow::forgetcontrols()
{
    controls.reset();
    std::fill(std::begin(buttons), std::end(buttons), nullptr);
    std::fill(std::begin(layers), std::end(layers), nullptr);
    speaker = nullptr;
    monitor = nullptr;
    textview = nullptr;
    roundlist = nullptr;
    setupview = nullptr;
    volumeslider = nullptr;
    musiclist = nullptr;
}

Button* MainWindow::addbutton(const SkinButton& place, void (MainWindow::*handler)())
{
    Button* button =
        controls->add(std::make_unique<Button>(place.name, place.topleft, place.down, place.up, archives));
    button->onclick = [this, handler](Control*) { (this->*handler)(); };
    button->owner = this;
    return button;
}

void MainWindow::exitonclick() { close(); }

void MainWindow::speakeronclick() { music.playsample("m2g.xwav"); }

// The round list's entry: its document in the text view, and on the monitor.
void MainWindow::listonclick()
{
    const ListView& list = *roundlist->listview;
    if (list.items.empty()) return;
    const ListItem& item = list.items[size_t(list.selected)];
    if (textview->loaddoc(item.filename)) showentry(item);
    helpshown = false;
}

// The monitor shows the chosen entry; an open panel closes for it, and the
// monitor then comes on with the entry at once.
void MainWindow::showentry(const ListItem& item)
{
    monitor->showitem(item);
    closepanel(Monitor::State::load, Monitor::State::switchingon);
}

void MainWindow::helponclick()
{
    if (helpshown) {
        listonclick();
        helpshown = false;
    } else {
        textview->loaddoc("help.txt");
        helpshown = true;
    }
}

void MainWindow::stepentry(int32_t n)
{
    ListView& list = *roundlist->listview;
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
// panel opens once the monitor has switched off (monitorswitchedoff); the button
// of the open panel closes it, the other button swaps panels at once.
void MainWindow::setuponclick() { panelbuttonclick(panelsetup, panelsetupasked, &MainWindow::setupcreate); }

void MainWindow::musiconclick() { panelbuttonclick(panelmusic, panelmusicasked, &MainWindow::musiccreate); }

// The button of panel `mine`: `asked` is the state that waits for the monitor
// to switch off, `create` makes the panel's controls.
void MainWindow::panelbuttonclick(uint8_t mine, uint8_t asked, void (MainWindow::*create)())
{
    if (panel == panelnone) {
        monitor->setstate(Monitor::State::switchingoff, Monitor::State::held);
        panel = asked;
    } else if (panel == mine) {
        closepanel(Monitor::State::switchingon, Monitor::State::on);
    } else if (panel == panelsetup || panel == panelmusic) {
        applypanel();
        (this->*create)();
        panel = mine;
    }
}

// What the open panel shows is taken, and its controls go.
void MainWindow::applypanel()
{
    if (panel == panelsetup) setupapply();
    else if (panel == panelmusic) musicapply();
}

// An open panel closes, and the monitor comes back through `state`, then
// `next`; with no panel open, nothing happens.
void MainWindow::closepanel(Monitor::State state, Monitor::State next)
{
    if (panel != panelsetup && panel != panelmusic) return;
    applypanel();
    monitor->setstate(state, next);
    panel = panelnone;
}

void MainWindow::monitorswitchedoff()
{
    if (panel == panelsetupasked) setupcreate(), panel = panelsetup;
    else if (panel == panelmusicasked) musiccreate(), panel = panelmusic;
}

void MainWindow::setupcreate()
{
    Frame frame = frames.frame();
    erasecontrol(frame, *monitor);
    setupview = controls->add(
        std::make_unique<SwitchListView>("bsetupview", monitor->rect, font, "setup.txt", text(), archives));
    setupview->font.color = skintable[skin].panellistcolor;
    setupview->onpress = [this](Control*) { setuplistonclick(); };
    setupview->pressowner = this;
    const bool values[] = {settings.fullscreen, settings.alwaysontop, settings.fade, settings.magnifier, settings.rotorzoom};
    for (size_t i = 0; i < std::size(values) && i < setupview->states.size(); ++i) setupview->states[i] = values[i];
}

void MainWindow::setupapply()
{
    // Its pixels stay until the monitor repaints its area.
    controls->remove(setupview);
}

void MainWindow::setscreen(bool on)
{
    if (on != settings.fullscreen) fullscreen(on);
    // The value asked for even when the switch failed: it is what the user wants.
    settings.fullscreen = on;
}

// Every press applies the switches at once.
void MainWindow::setuplistonclick()
{
    if (setupview->states.size() < 5) return;
    const std::vector<uint8_t>& s = setupview->states;
    setscreen(s[0] != 0);
    settings.alwaysontop = s[1] != 0;
    applyalwaysontop();
    settings.fade = s[2] != 0;
    settings.magnifier = s[3] != 0;
    settings.rotorzoom = s[4] != 0;
}

void MainWindow::musiccreate()
{
    Frame frame = frames.frame();
    erasecontrol(frame, *monitor);
    const Rect m = monitor->rect;
    const SkinValues& look = skintable[skin];
    volumeslider = controls->add(std::make_unique<VolumeSlider>(
        "bvolume", Rect{m.left + 6, m.top + 8, m.right - 8, m.top + 21}, 0, 100, settings.volume));
    volumeslider->framecolor = look.sliderframecolor;
    volumeslider->onchange = [this](Control*) { volumeonchange(); };
    volumeslider->changeowner = this;
    Font listfont = font;
    listfont.color = look.panellistcolor;
    listfont.bold = true;
    listfont.size = 8;
    musiclist = controls->add(std::make_unique<ListView>(
        "bmusiclist", Rect{m.left + 6, m.top + 27, m.right - 8, m.bottom}, listfont, "music.txt", text(), archives));
    musiclist->onpress = [this](Control*) { musiclistonclick(); };
    musiclist->pressowner = this;
    musiclist->select(0);
    // The module playing, if any, is the one selected.
    const std::string playing = music.state();
    for (size_t i = 0; i < musiclist->items.size(); ++i)
        if (musiclist->items[i].filename == playing) musiclist->select(int32_t(i));
}

void MainWindow::musicapply()
{
    controls->remove(volumeslider);
    controls->remove(musiclist);
}

void MainWindow::musiclistonclick()
{
    if (musiclist->items.empty()) return;
    music.play(musiclist->items[size_t(musiclist->selected)].filename);
}

void MainWindow::volumeonchange()
{
    settings.volume = volumeslider->position;
    music.setvolume(volumeslider->position);
}

// The other look of the main screen: the skin table written into the
// controls, the new background, and a block dissolve into it.
void MainWindow::changeskin(int32_t n)
{
    const int32_t newskin = n % 2;
    if (newskin == skin) return;
    skin = newskin;
    // An open panel closes as its own button would; one only asked for opens
    // after the switch-off, in the new look.
    closepanel(Monitor::State::switchingon, Monitor::State::on);

    const SkinValues& look = skintable[skin];
    for (Control* layer : layers) layer->visible = look.layersvisible;
    textview->rect = look.textview;
    colourtext(*textview, *roundlist, look);
    textview->reload();
    roundlist->buildlens(look.listview);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const SkinButton& place = look.buttons[i];
        buttons[i]->rect.left = place.topleft.x;
        buttons[i]->rect.top = place.topleft.y;
        buttons[i]->setimages(place.down, place.up);
    }
    speaker->visible = look.speakervisible;
    monitor->rect = look.monitor;
    colourmonitor(*monitor, look);
    // Without the picture the old background stays.
    if (auto background = archives.picture(look.background)) drawjpeg(*background, frames.skinbuffer);

    begintransition(TransitionKind::dissolve, phasemain, paintedscreen());
    frames.backbuffer = transition.fadeto;
}

} // namespace mirvo
