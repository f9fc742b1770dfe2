/*
 * Builds selectable lists and switch lists on TextView. parseitem splits a line at its quotes.
 * ListView runs it over every loaded line, keeps items parallel to lines, glides toward the
 * selected line and draws it inverted. SwitchListView keeps one on/off byte a line, flips it on a
 * press and draws a mark before each line.
 */
#include "controls/listview.h"

#include <algorithm>

#include "frames/painter.h"
#include "frames/rounding.h"

namespace mirvo {

std::string parseitem(ListItem& item, const std::string& line)
{
    // Slot 0 stands for the shown text. A field the line ends before keeps what the item held,
    // which parselines makes empty; Intro"a"b"x.doc gives Intro, a, b, x.doc.
    std::string* const parts[4] = {nullptr, &item.info1, &item.info2, &item.filename};
    std::string shown;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t quote = std::min(line.find('"', start), line.size());
        std::string& to = part == 0 ? shown : *parts[part];
        to.assign(line, start, quote - start);
        if (quote == line.size()) break;
        start = quote + 1;
    }
    return shown;
}

ListView::ListView(std::string name, Rect rect, const Font& font, const std::string& docname,
                         TextRenderer& text, Archives& archives)
    : TextView(std::move(name), rect, font, docname, false, text, archives)
{
    parselines();
}

void ListView::parselines()
{
    items.assign(lines.size(), {});
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = parseitem(items[i], lines[i]);
    // A document that opens with a heading shows that heading selected until select is called.
    selected = 0; // whether or not the first entry has a file
}

bool ListView::loaddoc(const std::string& name)
{
    if (!TextView::loaddoc(name)) return false;
    parselines();
    return true;
}

void ListView::select(int32_t index)
{
    if (lines.empty()) return;
    index = std::clamp(index, 0, int32_t(lines.size()) - 1);
    // A heading, or the entry already selected, leaves the selection and redraw as they are.
    if (index == selected || items[size_t(index)].filename.empty()) return;
    selected = index;
    redraw = true;
}

void ListView::update(float time)
{
    // Half the remaining distance a tick, toward the scroll position that puts
    // the selected line just in sight; it ends exactly on it.
    if (follow) {
        const int32_t h = lineheight();
        // Example: line height 10, selected 5 and a 40-row view give ytop -50 and ybottom -20;
        // from scrolly 0 the targets run -10, -15, -18, -19, -20.
        const int32_t ytop = -h * selected;
        const int32_t ybottom = viewheight() - h * (selected + 1);
        bool move = true;
        int32_t target = 0;
        if (ytop > scrolly) target = ytop + roundeven((long double)(scrolly - ytop) / 2);
        else if (scrolly > ybottom) target = ybottom + roundeven((long double)(scrolly - ybottom) / 2);
        else move = false;
        if (move) {
            setscroll({0, target});
            updatethumb();
        }
    }
    TextView::update(time);
}

bool ListView::mousedown(int32_t x, int32_t y, MouseButton button)
{
    const bool hit = TextView::mousedown(x, y, button);
    // The line under the pointer; a press on the bar only scrolls.
    if (hit && !dragthumb) select((y - rect.top - scrolly) / lineheight());
    return hit;
}

void ListView::drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index)
{
    if (index != selected) {
        TextView::drawline(bitmap, x, y, index);
        return;
    }
    // Inverted: a bar in the text colour (under where the scroll bar goes),
    // the text in selcolor.
    const int32_t top = std::max(y, rect.top);
    // The bar is cut to the rectangle, a row short of its bottom, so a partly scrolled-out line
    // stays inside.
    const int32_t bottom = std::min(y + lineheight() - 1, rect.bottom - 1);
    fillrect(bitmap, exclusive(Rect{rect.left, top, rect.right - 1, bottom}), font.color);
    const Color textcolor = font.color;
    // The base draws in font.color, so the colour is swapped for this line only and put back.
    font.color = selcolor;
    TextView::drawline(bitmap, x, y, index);
    font.color = textcolor;
}

SwitchListView::SwitchListView(std::string name, Rect rect, const Font& font, const std::string& docname,
                                       TextRenderer& text, Archives& archives)
    : TextView(std::move(name), rect, font, docname, false, text, archives), states(lines.size(), 0)
{
}

bool SwitchListView::loaddoc(const std::string& name)
{
    if (!TextView::loaddoc(name)) return false;
    states.assign(lines.size(), 0);
    return true;
}

bool SwitchListView::mousedown(int32_t x, int32_t y, MouseButton button)
{
    const bool hit = TextView::mousedown(x, y, button);
    if (hit && !dragthumb) {
        const int32_t row = (y - rect.top - scrolly) / lineheight();
        // Rows past the last line change nothing.
        if (row >= 0 && row < int32_t(states.size())) {
            states[size_t(row)] ^= 1;
            redraw = true;
        }
    }
    return hit;
}

void SwitchListView::drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index)
{
    // Marks are cut to the rows the text is.
    const int32_t h = lineheight();
    auto mark = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, Color c) {
        top = std::max(top, rect.top);
        bottom = std::min(bottom, rect.bottom - 1);
        if (bottom >= top) fillrect(bitmap, exclusive(Rect{left, top, right, bottom}), c);
    };
    // The outer square frames an inner one, a pixel narrower on each side and two shorter at the
    // top and bottom.
    mark(rect.left + 1, y + 2, rect.left + 7, y + h - 3, font.color);
    const bool on = size_t(index) < states.size() && states[size_t(index)] == 1;
    mark(rect.left + 2, y + 4, rect.left + 6, y + h - 5, on ? Color{255, 0, 0} : Color{0, 0, 0});
    // The text moves ten pixels right to clear the marks.
    TextView::drawline(bitmap, x + 10, y, index);
}

} // namespace mirvo
