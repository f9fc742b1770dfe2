#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "controls/control.h"
#include "frames/font.h"
#include "base/types.h"

namespace mirvo {

class Archives;

// A document from "doc.dat", word-wrapped to the rectangle (or one line a
// paragraph), drawn transparently over the skin and scrolled in whole pixels.
// Text taller than the view gets a 12-pixel gradient bar with a thumb at the
// right edge; the text is dragged by itself or by the bar. The lists derive
// from it for its line store, scrolling, bar and per-line drawing.
//
// Layout happens once per loaddoc; painting draws only the lines in sight and
// measures nothing.
//
// A document shows at most maxlines lines, laid out from at most its first
// maxdocumentbytes bytes; when more follows, cutnote() ends it. This bounds the
// memory (32 bytes a line and the text itself: under 10 MB with the bytes
// read, also in the lists) and the time of a load, whatever an archive holds.
class TextView : public Control {
public:
    static constexpr size_t maxlines = 20000;
    static constexpr size_t maxdocumentbytes = 4 << 20;
    static std::string cutnote();
    static constexpr int32_t barwidth = 12;
    // The thumb: the bar's width but one pixel each side; its top stands one
    // pixel below thumbpos.
    static constexpr int32_t thumbheight = 20;
    static constexpr int32_t thumbwidth = barwidth - 2;
    // Kept free on the right of wrapped text: the bar's room.
    static constexpr int32_t barroom = 14;

    TextView(std::string name, Rect rect, const Font& font, const std::string& docname, bool wrap,
                TextRenderer& text, Archives& archives);

    // Shows the named document from the top; false, changing nothing, for an
    // empty name or the one already shown. A missing document shows one line
    // saying so and counts as shown.
    virtual bool loaddoc(const std::string& name);
    // Lays the document out again for the current rectangle and font, keeping
    // the scroll position as far as the new layout allows.
    void reload();
    // Positive delta shows earlier text, negative later; sets follow.
    void scrollby(int32_t delta);
    // By n whole lines, positive towards the start, as the wheel scrolls a
    // list: a list no longer glides back to its selection (clears follow).
    void scrolllines(int32_t n);
    void setscroll(Point p); // clamped to the text
    void thumbto(int32_t t); // scrolls so that the thumb stands t pixels below the top
    void updatethumb();      // places the thumb to match the scroll position

    int32_t lineheight() const; // the height of "|" plus 2; every line takes it
    int32_t viewheight() const { return rect.bottom - rect.top + 1; }
    int32_t totalheight() const { return int32_t(lines.size()) * lineheight(); }
    int32_t travel() const { return rect.bottom - rect.top - (thumbheight + 2); } // of the thumb

    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void mousemove(int32_t x, int32_t y) override;
    void paint(Frame& frame) override;
    // Draws lines[index] with the top-left of its text at (x, y) in font,
    // clipped to the text area.
    virtual void drawline(Bitmap& bitmap, int32_t x, int32_t y, int32_t index);

    Font font;
    Color selcolor{34, 37, 62}; // text of a list's selected line
    Color bartop{154, 163, 229};
    Color barbottom{72, 77, 132};
    Color thumbcolor{34, 37, 62};
    bool follow = false; // set by scrollby, cleared by every press
    std::vector<std::string> lines; // laid out, one a display line
    bool eraseback = true;          // paint restores the skin behind the rectangle first
    std::string docname;
    int32_t scrollx = 0, scrolly = 0; // scrolly <= 0: the text is moved up by -scrolly
    bool wrap;
    int32_t lastx = 0, lasty = 0; // pointer at the last press or drag step
    bool dragthumb = false;       // the current press is on the bar
    bool hasbar = false;          // the text is taller than the view
    int32_t thumbpos = 0;         // 0 ... travel

protected:
    // The columns and rows lines are clipped to, inclusive.
    Rect textarea() const;
    void layoutdocument(std::string_view bytes);
    void layoutparagraph(std::string_view paragraph, size_t linecap = maxlines);

    TextRenderer& text;
    Archives& archives;
};

} // namespace mirvo
