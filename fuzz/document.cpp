// Lays out, scrolls, presses and paints a document made of arbitrary bytes,
// as the text view, a list and the round list: every line rule, the list
// format and the maps must keep their drawing inside the frame.
#include <cstdint>
#include <string>

#include "controls/roundlistview.h"
#include "controls/textview.h"
#include "archives/archives.h"

namespace mirvo {

namespace {

// Every character 6 pixels wide and 11 high, none drawn: the layout is what
// is tested here.
struct FixedText : TextRenderer {
    int textwidth(const Font&, std::string_view text) override { return 6 * int(text.size()); }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap&, const Font&, int, int, std::string_view, Rect) override {}
};

// Presses, drags and releases across the control, each step followed by a
// tick. As the main window does, the control is painted only when something
// it shows has changed.
template <class Paint> void exercise(Control& control, Paint paint)
{
    const Rect r = control.rect;
    control.update(0.5f);
    paint();
    for (int i = 0; i < 4; ++i) {
        const int x = r.left + (r.right - r.left) * i / 3, y = r.top + (r.bottom - r.top) * (3 - i) / 3;
        control.mousedown(x, y, mbleft);
        control.mousemove(x, y - 40);
        control.mouseup(x, y - 40, mbleft);
        control.update(1.0f + float(i));
        paint();
    }
}

void exercise(Control& control, Frame& frame)
{
    exercise(control, [&] {
        if (control.redraw) control.paint(frame);
    });
}

// The disk on both skins. Its softening, squeezing and blending depend on
// its size alone, not on the list: they run once, when the disks are made.
// Each input then paints only its list, into the flat picture, whenever the
// list changed.
struct Disks {
    Disks(const Font& font, TextRenderer& text, Archives& archives, Frame& frame)
        : first("blistview", {484, 130, 611, 257}, font, "", text, archives),
          second("blistview", {472, 34, 595, 139}, font, "", text, archives)
    {
        for (RoundListView* d : both) d->paint(frame);
    }
    RoundListView first, second;
    RoundListView* both[2] = {&first, &second};
};

void exercise(RoundListView& round)
{
    Frame flat{round.lensbuffer, round.lensbuffer, nullptr};
    exercise(round, [&] {
        if (round.listview->redraw) round.listview->paint(flat);
    });
}

} // namespace

} // namespace mirvo

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A name of its own each run: a view takes no document twice in a row.
    static bool odd = false;
    odd = !odd;
    const std::string name = odd ? "odd.txt" : "even.txt";
    // The archive from memory, made as the disk's tools make it.
    static Archives archives;
    archives.docdata = std::make_unique<Archive>(writearchive({{name, std::vector<uint8_t>(data, data + size)}}), "doc.dat");
    static FixedText text;
    // The frame outlives the runs: what one run painted is only a background
    // to the next, and the dirty list starts empty each time.
    static FrameBuffers frames;
    frames.dirtylist = {};
    Frame frame = frames.frame();
    static const Font font;
    TextView view("btextview", {40, 92, 413, 323}, font, name, true, text, archives);
    exercise(view, frame);
    view.scrollby(-1000000);
    view.rect = {44, 44, 394, 435};
    view.reload();
    exercise(view, frame);
    ListView list("bmusiclist", {500, 310, 596, 376}, font, name, text, archives);
    list.select(int32_t(size % 7));
    list.follow = true;
    exercise(list, frame);
    static Disks disks(font, text, archives, frame);
    for (RoundListView* d : disks.both) {
        d->loaddoc(name);
        // Nothing of the run before may steer this one: no glide, no clock.
        d->listview->follow = false;
        d->lasttime = -1.0f;
        exercise(*d);
    }
    archives.docdata.reset();
    return 0;
}
