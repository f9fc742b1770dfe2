#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/alphacontrol.h"
#include "controls/listview.h"

namespace mirvo {

// The document selector: a list view rendered into a private flat picture,
// softened, and drawn squeezed into a round disk through per-pixel tables,
// blended over the skin with the glow level. Mouse positions travel the same
// tables backwards, so a press selects the line drawn under the pointer.
class RoundListView : public AlphaControl {
public:
    RoundListView(std::string name, Rect rect, const Font& font, const std::string& docname,
                     TextRenderer& text, Archives& archives);

    // Takes r as the control's rectangle and rebuilds everything that depends
    // on its size: the flat picture, the centring of the lines, the tables.
    void buildlens(Rect r);
    // Shows another list document on the same disk, centred, from its top;
    // the tables, which depend only on the size, stay. False, changing
    // nothing, as for the list view.
    bool loaddoc(const std::string& name);
    // A frame point in the list view's coordinates: through the tables inside
    // the rectangle, control-relative outside it.
    int32_t mapx(int32_t x, int32_t y) const;
    int32_t mapy(int32_t x, int32_t y) const;
    bool inlens(int32_t x, int32_t y) const; // on the disk itself

    void update(float time) override;
    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void mouseup(int32_t x, int32_t y, MouseButton button) override;
    void mousemove(int32_t x, int32_t y) override;
    void paint(Frame& frame) override;

    Bitmap lensbuffer; // the flat list: lenswidth + 1 wide (a spare column), lensheight high
    int32_t lenswidth = 0;
    int32_t lensheight = 0;
    std::unique_ptr<ListView> listview; // lives in lensbuffer's coordinates
    // Per control pixel, row-major: the lensbuffer column and row shown there,
    // and 255 where the pixel belongs to the disk.
    std::vector<int16_t> srcx;
    std::vector<int16_t> srcy;
    std::vector<uint8_t> lensmask;

private:
    void centrelines();
    void buildmaps();
    void soften();
    void squeeze();
    void blend(Frame& frame) const;

    // The disk row by row: runs of marked pixels, x1 exclusive.
    struct LensSpan {
        int32_t y, x0, x1;
    };
    std::vector<LensSpan> spans;
    // The softened list already drawn through the tables, control-sized: a
    // new glow level only blends it again over the skin.
    Bitmap squeezed;

    TextRenderer& text;
};

} // namespace mirvo
