#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/listitem.h"
#include "controls/textview.h"

namespace mirvo {

// A list with one selected entry, on a list document: each line is
//     shown text"info1"info2"filename
// split at the double quotes (missing parts stay empty, anything after a
// fourth quote is ignored). Entries without a file are headings: they cannot
// be selected. The selected line shows inverted; while follow is set the list
// glides until the selected line is in sight.
class ListView : public TextView {
public:
    ListView(std::string name, Rect rect, const Font& font, const std::string& docname, TextRenderer& text,
                Archives& archives);

    bool loaddoc(const std::string& name) override; // and splits the lines anew

    // Clamps the index into the list; selects it only when its entry has a
    // file. Raises no event.
    void select(int32_t index);

    void update(float time) override;
    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index) override;

    int32_t selected = 0;
    std::vector<ListItem> items; // items[i] belongs to lines[i]

private:
    void parselines();
};

// Splits one line of a list document into the item's fields; gives the text
// to show.
std::string parseitem(ListItem& item, const std::string& line);

// A list of on/off switches: a square mark before every line, red when on,
// black when off; a press on a line flips it. Lines are shown as they are.
class SwitchListView : public TextView {
public:
    SwitchListView(std::string name, Rect rect, const Font& font, const std::string& docname,
                       TextRenderer& text, Archives& archives);

    bool loaddoc(const std::string& name) override; // keeps one state a line

    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index) override;

    std::vector<uint8_t> states; // 1 on, 0 off; one a line
};

} // namespace mirvo
