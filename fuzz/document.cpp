// Lays out, scrolls, presses and paints a document made of arbitrary bytes,
// as the text view, a list and the round list: every line rule, the list
// format and the maps must keep their drawing inside the frame.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mirvo2controls/m2roundlistview.h"
#include "mirvo2controls/m2textview.h"
#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"

namespace {

// Every character 6 pixels wide and 11 high, none drawn: the layout is what
// is tested here.
struct FixedText : TextRenderer {
    int textwidth(const Font&, std::string_view text) override { return 6 * int(text.size()); }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap&, const Font&, int, int, std::string_view, Rect) override {}
};

void exercise(tm2control& control, tframe& frame)
{
    const Rect r = control.rect;
    control.update(0.5f);
    control.paint(frame);
    for (int i = 0; i < 4; ++i) {
        const int x = r.left + (r.right - r.left) * i / 3, y = r.top + (r.bottom - r.top) * (3 - i) / 3;
        control.mousedown(x, y, 0);
        control.mousemove(x, y - 40);
        control.mouseup(x, y - 40, 0);
        control.update(1.0f + float(i));
        control.paint(frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz-document-" + std::to_string(::getpid()) + ".dat";
    const std::vector<uint8_t> archive = writearchive({{"doc.txt", std::vector<uint8_t>(data, data + size)}});
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(archive.data(), 1, archive.size(), f);
        std::fclose(f);
    }
    docdata = std::make_unique<tmirvodata>(path);
    FixedText text;
    tframebuffers frames;
    tframe frame = frames.frame();
    Font font;
    tm2textview view("btextview", {40, 92, 413, 323}, font, "doc.txt", true, text);
    exercise(view, frame);
    view.scrollby(-1000000);
    view.rect = {44, 44, 394, 435};
    view.reload();
    exercise(view, frame);
    tm2listview list("bmusiclist", {500, 310, 596, 376}, font, "doc.txt", text);
    list.select(int32_t(size % 7));
    list.follow = true;
    exercise(list, frame);
    tm2roundlistview round("blistview", {484, 130, 611, 257}, font, "doc.txt", text);
    exercise(round, frame);
    round.buildlens({472, 34, 595, 139});
    exercise(round, frame);
    docdata.reset();
    return 0;
}
