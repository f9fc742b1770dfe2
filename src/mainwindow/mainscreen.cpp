// The main screen's controls and the handlers they raise.
#include <algorithm>
#include <iterator>

#include "mainwindow/mainwindow.h"
#include "mainwindow/skintable.h"
#include "controls/button.h"
#include "controls/layer.h"
#include "controls/monitor.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"

namespace mirvo {

namespace {

constexpr int32_t viewfontsize = 8;
constexpr int32_t startentry = 2; // the round list's entry shown at start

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
// The panels' events run the panel controller's.
void MainWindow::buildmainscreen()
{
    // Added in painting order, which is also the order a press reaches them.
    const SkinValues& look = skintable[0];
    void (MainWindow::*const onclick[])() = {&MainWindow::setuponclick, &MainWindow::musiconclick,
                                             &MainWindow::exitonclick, &MainWindow::helponclick};
    for (size_t i = 0; i < std::size(onclick); ++i) buttons[i] = addbutton(look.buttons[i], onclick[i]);
    speaker = addbutton(speakerbutton, &MainWindow::speakeronclick);

    monitor =
        root->add(std::make_unique<Monitor>("bmonitor", look.monitor, text(), archives, options, sharedfont));
    colourmonitor(*monitor, look);
    PanelHost& host = *this;
    panels = std::make_unique<PanelController>(*root, *monitor, framebuffers, font, text(), archives, options, player,
                                               host);

    // The text view and the round list keep copies of the window font at 8 pt.
    font.size = viewfontsize;
    textview = root->add(std::make_unique<TextView>("btextview", look.textview, font, "", true, text(), archives));
    roundlist = root->add(
        std::make_unique<RoundListView>("blistview", look.listview, font, "lista2.txt", text(), archives));
    colourtext(*textview, *roundlist, look);
    roundlist->onpress = [this](Control*) { listonclick(); };
    roundlist->pressowner = this;
    roundlist->listview->select(startentry);
    listonclick();
    font.size = windowfontsize;

    for (size_t i = 0; i < std::size(skinlayers); ++i) {
        const SkinLayer& l = skinlayers[i];
        layers[i] = root->add(std::make_unique<PictureLayer>(l.name, l.topleft, l.picture, archives));
        layers[i]->visible = look.layersvisible;
    }
}

void MainWindow::forgetcontrols()
{
    panels.reset();
    root.reset();
    std::fill(std::begin(buttons), std::end(buttons), nullptr);
    std::fill(std::begin(layers), std::end(layers), nullptr);
    speaker = nullptr;
    monitor = nullptr;
    textview = nullptr;
    roundlist = nullptr;
}

Button* MainWindow::addbutton(const SkinButton& place, void (MainWindow::*handler)())
{
    Button* button = root->add(std::make_unique<Button>(place.name, place.topleft, place.down, place.up, archives));
    button->onclick = [this, handler](Control*) { (this->*handler)(); };
    button->owner = this;
    return button;
}

void MainWindow::exitonclick() { close(); }

void MainWindow::speakeronclick() { player.playsample("m2g.xwav"); }

// The round list's entry: its document in the text view, and on the monitor.
void MainWindow::listonclick()
{
    const ListView& list = *roundlist->listview;
    if (list.items.empty()) return;
    const ListItem& item = list.items[size_t(list.selected)];
    if (textview->loaddoc(item.filename)) showentry(item);
    showinghelp = false;
}

// The monitor shows the chosen entry; an open panel closes for it, and the
// monitor then comes on with the entry at once.
void MainWindow::showentry(const ListItem& item)
{
    monitor->showitem(item);
    panels->close(Monitor::State::load, Monitor::State::switchingon);
}

void MainWindow::helponclick()
{
    if (showinghelp) {
        listonclick();
        showinghelp = false;
    } else {
        textview->loaddoc("help.txt");
        showinghelp = true;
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

void MainWindow::setuponclick() { panels->setupbutton(); }

void MainWindow::musiconclick() { panels->musicbutton(); }

// The other look of the main screen: the skin table written into the
// controls, the new background, and a block dissolve into it.
void MainWindow::changeskin(int32_t n)
{
    const int32_t newskin = n % 2;
    if (newskin == currentskin) return;
    currentskin = newskin;
    const SkinValues& look = skintable[currentskin];
    // An open panel closes as its own button would; one only asked for opens
    // after the switch-off, in the new look.
    panels->close(Monitor::State::switchingon, Monitor::State::on);
    panels->setlook(look);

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
    if (auto background = archives.picture(look.background)) drawjpeg(*background, framebuffers.skinbuffer);

    begintransition(TransitionKind::dissolve, Phase::main, paintedscreen());
    framebuffers.backbuffer = screenchange.fadeto;
}

} // namespace mirvo
