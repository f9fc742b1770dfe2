#include "controls/textview.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "frames/painter.h"
#include "frames/rounding.h"
#include "archives/archives.h"

namespace mirvo {

TextView::TextView(std::string name, Rect rect, const Font& font, const std::string& docname, bool wrap,
                         TextRenderer& text, Archives& archives)
    : Control(std::move(name), rect), font(font), wrap(wrap), text(text), archives(archives)
{
    // Not virtual here: the lists treat their lines once they are built.
    TextView::loaddoc(docname);
}

int32_t TextView::lineheight() const { return text.textheight(font, "|") + 2; }

std::string TextView::cutnote()
{
    return "[The rest is not shown: a document shows at most " + std::to_string(maxlines) + " lines of its first " +
           std::to_string(maxdocumentbytes >> 20) + " MB.]";
}

bool TextView::loaddoc(const std::string& name)
{
    if (name.empty() || name == docname) return false;
    lines.clear();
    docname = name;
    // One byte past the limit tells whether the document goes on.
    auto bytes = archives.document(name, maxdocumentbytes + 1);
    if (bytes) {
        const bool cut = bytes->size() > maxdocumentbytes;
        layoutdocument(std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                        std::min(bytes->size(), maxdocumentbytes)));
        // Laid out one line past the cap at most, which tells that more follows.
        if (cut || lines.size() > maxlines) {
            lines.resize(std::min(lines.size(), maxlines));
            // Wrapped like the text, so a narrow view shows all of it.
            layoutparagraph(cutnote(), SIZE_MAX);
        }
    } else {
        lines.push_back("File [" + name + "] doesn't exist in [DOC.DAT]!");
    }
    setscroll({0, 0});
    thumbpos = 0;
    dragthumb = false;
    hasbar = totalheight() > viewheight();
    redraw = true;
    return true;
}

// Line feeds end paragraphs; other control bytes (carriage returns, tabs) are
// dropped. A final line feed adds no empty line. Stops one line past maxlines.
void TextView::layoutdocument(std::string_view bytes)
{
    auto control = [](char c) { return uint8_t(c) < 32; };
    std::string kept; // a paragraph without its control bytes, when it has any
    while (!bytes.empty() && lines.size() <= maxlines) {
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        const bool ended = end < bytes.size();
        std::string_view paragraph = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (std::any_of(paragraph.begin(), paragraph.end(), control)) {
            kept.clear();
            std::copy_if(paragraph.begin(), paragraph.end(), std::back_inserter(kept),
                         [&](char c) { return !control(c); });
            paragraph = kept;
        }
        // A last paragraph of control bytes alone makes no line.
        if (ended || !paragraph.empty()) layoutparagraph(paragraph);
    }
}

// Greedy packing of pieces: a word with the spaces that follow it, so the
// trailing spaces count against the room and stay at the end of the line. A
// piece wider than the room is not broken; it takes a line of its own. A
// single letter that ends the paragraph after spaces is measured with the
// piece before it, so it is never left alone on a line. Stops one line past
// linecap.
void TextView::layoutparagraph(std::string_view paragraph, size_t linecap)
{
    if (!wrap || paragraph.empty()) {
        lines.emplace_back(paragraph);
        return;
    }
    const int32_t maxwidth = (rect.right - rect.left + 1) - barroom;
    int32_t room = 0;
    bool opened = false; // the first piece opens a line even when it measures 0
    size_t linestart = 0, piecestart = 0;
    // Places paragraph[piecestart, end) on the open line or a new one.
    auto place = [&](size_t end) {
        const int32_t w = text.textwidth(font, paragraph.substr(piecestart, end - piecestart));
        if (!opened || w > room) {
            if (opened) lines.emplace_back(paragraph.substr(linestart, piecestart - linestart));
            linestart = piecestart;
            room = maxwidth;
            opened = true;
        }
        room -= w;
        piecestart = end;
    };
    bool spaceseen = false;
    const size_t n = paragraph.size();
    for (size_t i = 0; i + 1 < n && lines.size() <= linecap; ++i) {
        if (paragraph[i] == ' ') {
            spaceseen = true;
        } else if (spaceseen) {
            place(i); // the piece ends where the next word starts
            spaceseen = false;
        }
    }
    if (lines.size() > linecap) return;
    place(n);
    lines.emplace_back(paragraph.substr(linestart));
}

void TextView::reload()
{
    const Point position{scrollx, scrolly};
    const std::string name = docname;
    docname.clear();
    loaddoc(name);
    setscroll(position);
    updatethumb();
}

void TextView::setscroll(Point p)
{
    const int32_t total = totalheight(), view = viewheight();
    int32_t y = p.y;
    if (y >= 0 || total <= view) y = 0;
    else if (y < view - total) y = view - total;
    if (y == scrolly) return;
    scrollx = 0;
    scrolly = y;
    redraw = true;
}

void TextView::updatethumb()
{
    const int32_t total = totalheight(), view = viewheight();
    if (total <= view || travel() <= 0) {
        thumbpos = 0;
        return;
    }
    thumbpos = roundeven((long double)-scrolly / (total - view) * travel());
}

void TextView::thumbto(int32_t t)
{
    // A view too low for the thumb to move has no position to give.
    if (travel() <= 0) return;
    t = std::clamp(t, 0, travel());
    const int32_t old = scrolly;
    setscroll({0, roundeven((long double)(totalheight() - viewheight()) * (-(long double)t / travel()))});
    if (scrolly != old) thumbpos = t;
}

void TextView::scrollby(int32_t delta)
{
    setscroll({scrollx, scrolly + delta});
    updatethumb();
    follow = true;
}

void TextView::scrolllines(int32_t n)
{
    setscroll({scrollx, scrolly + n * lineheight()});
    updatethumb();
    follow = false;
}

bool TextView::mousedown(int32_t x, int32_t y, MouseButton button)
{
    const bool hit = Control::mousedown(x, y, button);
    dragthumb = hit && hasbar && x >= rect.right - barwidth && x <= rect.right;
    // A press on the bar beside the thumb centres the thumb on the pointer.
    if (dragthumb && (y < rect.top + thumbpos + 1 || y > rect.top + thumbpos + thumbheight))
        thumbto(y - rect.top - (thumbheight + 2) / 2);
    // Every press the view receives, also one that missed it.
    lastx = x;
    lasty = y;
    follow = false;
    return hit;
}

void TextView::mousemove(int32_t x, int32_t y)
{
    Control::mousemove(x, y);
    if (!pressed) return;
    if (dragthumb) {
        // While the thumb has not moved the pointer keeps its old anchor: small
        // steps add up until they scroll, so a slow drag moves the thumb too.
        const int32_t old = thumbpos;
        thumbto(y - lasty + thumbpos);
        if (thumbpos == old) return;
    } else {
        setscroll({0, y - lasty + scrolly});
        updatethumb();
    }
    lastx = x;
    lasty = y;
}

Rect TextView::textarea() const
{
    return {rect.left, rect.top, rect.right - (hasbar ? barroom + 1 : 1), rect.bottom - 1};
}

void TextView::drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index)
{
    text.drawtext(bitmap, font, x, y, lines[size_t(index)], textarea());
}

void TextView::paint(Frame& frame)
{
    Control::paint(frame);
    if (eraseback) frame.restorebackground(rect);
    Bitmap& bitmap = frame.target;
    const int32_t lh = lineheight();
    const int32_t count = int32_t(lines.size());
    // The first line in sight and how far it starts above the top (0 ... -lh+1).
    int32_t first = -scrolly / lh;
    int32_t offset = scrolly % lh;
    for (; first < count && rect.top + offset <= rect.bottom; ++first, offset += lh)
        drawline(bitmap, rect.left, rect.top + offset, first);
    if (!hasbar) return;

    // The bar: a gradient in 16.16 fixed point from bartop toward barbottom;
    // the bottom row is left out, so the last row drawn almost reaches it.
    const int32_t h = rect.bottom - rect.top + 1;
    if (h <= 0) return;
    const int32_t from[3] = {bartop.b, bartop.g, bartop.r}; // bitmap order
    const int32_t to[3] = {barbottom.b, barbottom.g, barbottom.r};
    int32_t value[3], step[3];
    for (int k = 0; k < 3; ++k) {
        value[k] = from[k] * 65536;
        step[k] = (to[k] - from[k]) * 65536 / h; // truncated toward zero
    }
    const int32_t x0 = std::max(rect.right - barwidth, 0);
    const int32_t x1 = std::min(rect.right - 1, bitmap.width - 1);
    const int bpp = bitmap.bytesperpixel;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        if (y >= 0 && y < bitmap.height && x0 <= x1) {
            uint8_t* d = bitmap.at(x0, y);
            for (int32_t x = x0; x <= x1; ++x, d += bpp) {
                d[0] = uint8_t(value[0] >> 16);
                d[1] = uint8_t(value[1] >> 16);
                d[2] = uint8_t(value[2] >> 16);
            }
        }
        for (int k = 0; k < 3; ++k) value[k] += step[k];
    }
    // The thumb, one pixel inside the bar on either side.
    const int32_t thumbtop = rect.top + thumbpos + 1;
    fillrect(bitmap, {rect.right - 1 - thumbwidth, thumbtop, rect.right - 1, thumbtop + thumbheight}, thumbcolor);
}

} // namespace mirvo
