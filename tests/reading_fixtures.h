#pragma once
// Fixtures of the text view and the lists: a text layer of fixed glyph widths
// that records what it draws, and a doc.dat made on the spot or the disk's own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frames/font.h"
#include "archives/archives.h"
#include "test_data.h"

namespace mirvo {

// Every byte is 4 pixels wide except 0x81 (a hole of the code page: 0 wide);
// every cell is 10 high, so lines are 12 apart. Draws nothing, records calls.
struct FakeText : TextRenderer {
    static constexpr int charwidth = 4;
    static constexpr int cellheight = 10;
    static constexpr int lineheight = cellheight + 2;

    struct Call {
        std::string text;
        int x, y;
        Rect clip;
        Color color;
    };

    int textwidth(const Font&, std::string_view text) override
    {
        ++measures;
        int w = 0;
        for (unsigned char c : text) w += c == 0x81 ? 0 : charwidth;
        return w;
    }
    int textheight(const Font&, std::string_view) override { return cellheight; }
    void drawtext(Bitmap&, const Font& font, int x, int y, std::string_view text, Rect clip) override
    {
        calls.push_back({std::string(text), x, y, clip, font.color});
    }

    std::vector<Call> calls;
    int measures = 0;
};

inline ArchiveEntry docentry(const std::string& name, const std::string& text)
{
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

// Archives with a doc.dat only, for the controls to read from: one made of
// the given entries, or the disk's own from the build folder.
struct DocArchive {
    explicit DocArchive(const std::vector<ArchiveEntry>& entries)
    {
        folder.write("doc.dat", writearchive(entries));
        archives.docdata = std::make_unique<Archive>(folder.file("doc.dat"));
    }
    explicit DocArchive(const std::string& path) { archives.docdata = std::make_unique<Archive>(path); }

    TempFolder folder;
    Archives archives;
};

inline Font testfont(Color color = {154, 163, 229})
{
    Font f;
    f.size = 8;
    f.bold = true;
    f.color = color;
    return f;
}

} // namespace mirvo
