/*
 * Builds the PNG previews: each skin with its control places outlined, mock screens with buttons
 * dim and lit, a sheet of every button state, the icons enlarged, and three views of the end
 * cover. The helpers combine makebutton and makelayer output the way this code models the
 * program's display. Buttons use an integer alpha blend over the skin. Layer pixels of exactly (0,
 * 0, 255) are left transparent. writepreviews is the one entry point, and it writes every image
 * through writepreview.
 */
#include "preview.h"

#include <cmath>

#include "buttons.h"
#include "skins.h"
#include "strokefont.h"
#include "writers.h"

namespace mirvo {

namespace {

// Draws a one-pixel rectangle with inclusive corners, clipping each pixel to the image.
void outline(Image& img, int l, int t, int r, int b, Rgb c)
{
    for (int x = l; x <= r; ++x) {
        if (img.inside(x, t)) img.at(x, t) = c;
        if (img.inside(x, b)) img.at(x, b) = c;
    }
    for (int y = t; y <= b; ++y) {
        if (img.inside(l, y)) img.at(l, y) = c;
        if (img.inside(r, y)) img.at(r, y) = c;
    }
}

// The buttons' blend over the skin: skin + floor((picture - skin) * alpha / 256).
void blendbutton(Image& img, const Image& skin, const Image& pic, int left, int top, int alpha)
{
    // img is written and skin is read at the same offsets. skin is not clipped, so the picture
    // must lie inside it. Example with alpha 96: skin 100 and picture 200 give 100 + (9600 >> 8) =
    // 137, and picture 0 gives 100 + (-9600 >> 8) = 62.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const Rgb& b = skin.at(left + x, top + y);
            const Rgb& s = pic.at(x, y);
            auto ch = [&](float bv, float sv) {
                const int bi = tobyte(bv), si = tobyte(sv);
                return float(bi + (((si - bi) * alpha) >> 8));
            };
            img.at(left + x, top + y) = {ch(b.r, s.r), ch(b.g, s.g), ch(b.b, s.b)};
        }
}

void drawlayer(Image& img, const Image& layer, int left, int top)
{
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            const Rgb& p = layer.at(x, y);
            // Skips exactly the bytes (0, 0, 255) that makelayer writes where the bar is absent;
            // the destination is not clipped.
            if (!(tobyte(p.r) == 0 && tobyte(p.g) == 0 && tobyte(p.b) == 255)) img.at(left + x, top + y) = p;
        }
}

const char* sampletext[] = {"Welcome to Mirvo ][, a music disk.", "Choose a text in the round list,",
                            "pick a module in the music panel", "and lean back. The modules were", "written for this disk, note by note.",
                            "Scroll with the wheel or the keys;", "a right click changes the look."};

// The skin as the program shows it: text in the view, the round list and the
// monitor filled, buttons dim (alpha 96) or lit.
Image mockscreen(const SkinLayout& l, int skinindex, const Image& skin, int alpha)
{
    Image img = skin;
    // The text colours match the accent entries of skinpalette for each skin.
    const Rgb textcol = skinindex == 0 ? Rgb{154, 163, 229} : Rgb{11, 108, 12};
    const Rgb listback = skinindex == 0 ? Rgb{34, 37, 62} : Rgb{226, 251, 190};
    const Rgb monitorback = skinindex == 0 ? Rgb{0, 0, 0} : Rgb{36, 69, 27};
    const Rgb monitortext = skinindex == 0 ? Rgb{115, 122, 168} : Rgb{234, 251, 206};
    // Buttons are drawn in their up state, each blended against the untouched skin.
    for (const ButtonDef& b : l.buttons) blendbutton(img, skin, makebutton(skin, skinindex, b, false), b.left, b.top, alpha);
    TextStyle s;
    s.size = 7;
    s.weight = 1.4f;
    s.spacing = 0.3f;
    // Lines go 13 pixels apart, starting 4 below the top, and repeat sampletext until y comes
    // within 12 pixels of the bottom; the inner break stops partway through a pass.
    float y = float(l.textview.top) + 4;
    for (int rep = 0; y < l.textview.bottom - 12; ++rep)
        for (const char* line : sampletext) {
            if (y >= l.textview.bottom - 12) break;
            painttext(img, layouttext(line, float(l.textview.left) + 4, y, s, 2), s.weight / 2, textcol);
            y += 13;
        }
    const Place& rl = l.roundlist;
    const float cx = (rl.left + rl.right + 1) / 2.0f, cy = (rl.top + rl.bottom + 1) / 2.0f;
    const float rx = (rl.right + 1 - rl.left) / 2.0f, ry = (rl.bottom + 1 - rl.top) / 2.0f;
    // Blends listback at alpha/256 into the pixels whose centres lie inside the ellipse inscribed
    // in the round list's place.
    for (int py = rl.top; py <= rl.bottom; ++py)
        for (int px = rl.left; px <= rl.right; ++px)
            if (std::hypot((px + 0.5f - cx) / rx, (py + 0.5f - cy) / ry) <= 1) img.at(px, py) = mix(skin.at(px, py), listback, alpha / 256.0f);
    for (int i = 0; i < 5; ++i) {
        const char* entries[] = {"Intro", "Music notes", "Welcome", "History", "Thanks"};
        // The entries are centred on the list's middle and placed 14 pixels apart, starting 22
        // below its top.
        const TextField f = layouttext(entries[i], cx - textwidth(entries[i], s) / 2, float(rl.top) + 22 + 14 * i, s, 2);
        painttext(img, f, s.weight / 2, textcol, alpha / 256.0f);
    }
    const Place& mo = l.monitor;
    for (int py = mo.top; py <= mo.bottom; ++py)
        for (int px = mo.left; px < mo.right; ++px) img.at(px, py) = monitorback;
    painttext(img, layouttext("Intro", float(mo.left) + 40, float(mo.top) + 30, s, 2), s.weight / 2, monitortext);
    // Layers are drawn last, so their kept pixels cover the monitor fill and any buttons beneath.
    for (const LayerDef& d : l.layers) drawlayer(img, makelayer(skin, l, d), d.left, d.top);
    return img;
}

Image overlay(const SkinLayout& l, const Image& skin)
{
    Image img = skin;
    outline(img, l.textview.left, l.textview.top, l.textview.right, l.textview.bottom, {255, 255, 0});
    outline(img, l.roundlist.left, l.roundlist.top, l.roundlist.right, l.roundlist.bottom, {0, 255, 255});
    outline(img, l.monitor.left, l.monitor.top, l.monitor.right, l.monitor.bottom, {255, 0, 0});
    for (const ButtonDef& b : l.buttons) outline(img, b.left, b.top, b.left + b.width - 1, b.top + b.height - 1, {0, 255, 0});
    for (const LayerDef& d : l.layers) {
        const Image layer = makelayer(skin, l, d);
        outline(img, d.left, d.top, d.left + layer.width - 1, d.top + layer.height - 1, {255, 0, 255});
    }
    // Rows 465 to 479 get a half-strength red on every second column; at() is not clipped here, so
    // the skin must be at least 640 by 480.
    for (int y = 465; y < 480; ++y)
        for (int x = 0; x < 640; x += 2) img.at(x, y) = mix(img.at(x, y), {255, 0, 0}, 0.5f);
    return img;
}

Image enlarge(const Image& src, int k)
{
    // Nearest-neighbour scaling: each source pixel becomes a k by k block.
    Image out(src.width * k, src.height * k);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = src.at(x / k, y / k);
    return out;
}

// All buttons of a skin, up and down, dim and lit, side by side at 3x.
Image buttonsheet(const SkinLayout& l, int skinindex, const Image& skin)
{
    // Each column is the button plus pad on both sides, followed by a pad gap; the height holds
    // four cells of the tallest button with pads between. Two 40x20 buttons give w = 8 + 2 * 64 =
    // 136 and height 4 * 36 + 40 = 184.
    const int pad = 8;
    int w = pad, h = 0;
    for (const ButtonDef& b : l.buttons) {
        w += b.width + 2 * pad + pad;
        h = std::max(h, b.height + 2 * pad);
    }
    Image sheet(w, h * 4 + pad * 5, {60, 60, 60});
    int x = pad;
    for (const ButtonDef& b : l.buttons) {
        const int cw = b.width + 2 * pad, ch = b.height + 2 * pad;
        int row = 0;
        for (bool pressed : {false, true})
            for (int alpha : {96, 255}) {
                // Rows run up dim, up lit, down dim, down lit. The crop is not clipped, so each
                // button must lie at least pad pixels inside the skin.
                Image piece = skin.crop(b.left - pad, b.top - pad, cw, ch);
                Image back = piece;
                blendbutton(piece, back, makebutton(skin, skinindex, b, pressed), pad, pad, alpha);
                sheet.paste(piece, x, pad + row * (h + pad));
                ++row;
            }
        x += cw + pad;
    }
    return enlarge(sheet, 3);
}

Image iconsheet(const std::vector<Grid>& grids)
{
    // Each grid takes a 40-pixel slot (32 plus an 8 gap) after an 8-pixel margin, so every grid
    // needs 32 rows of 32 characters. For cursors, any character not listed gets the last colour.
    Image sheet(int(grids.size()) * 40 + 8, 48, {30, 30, 40});
    int x = 8;
    for (const Grid& g : grids) {
        for (int y = 0; y < 32; ++y)
            for (int c = 0; c < 32; ++c) {
                const char ch = g.rows[size_t(y)][size_t(c)];
                Rgb col = g.kind == "icon" ? (ch == '#' ? Rgb{230, 240, 255} : Rgb{0, 0, 0})
                                            : ch == '.' ? Rgb{90, 140, 90} : ch == 'k' ? Rgb{20, 18, 44} : ch == 'w' ? Rgb{255, 255, 255} : ch == 'a' ? Rgb{240, 242, 255} : ch == 'b' ? Rgb{214, 219, 255} : Rgb{178, 186, 248};
                sheet.at(x + c, 8 + y) = col;
            }
        x += 40;
    }
    return enlarge(sheet, 4);
}

} // namespace

void writepreviews(const std::string& dir, const std::vector<SkinLayout>& layout, const std::vector<Image>& skins, const Image& cover,
                   const std::vector<Grid>& grids, const std::vector<Mesh>& meshes)
{
    // Writes four previews for each skin; layout and skins must hold at least two entries each.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        writepreview(dir + "/skin" + n + "-places.png", overlay(layout[size_t(i)], skins[size_t(i)]));
        writepreview(dir + "/skin" + n + "-dim.png", mockscreen(layout[size_t(i)], i, skins[size_t(i)], 96));
        writepreview(dir + "/skin" + n + "-lit.png", mockscreen(layout[size_t(i)], i, skins[size_t(i)], 255));
        writepreview(dir + "/skin" + n + "-buttons.png", buttonsheet(layout[size_t(i)], i, skins[size_t(i)]));
    }
    writepreview(dir + "/frontcover.png", cover);
    writepreview(dir + "/icons.png", iconsheet(grids));
    Image ends(256 * 3, 256);
    // Renders the end cover at three angle triples, the first one unrotated, pastes them 256
    // pixels apart and doubles the result.
    const float angles[3][3] = {{0, 0, 0}, {20, 30, -25}, {45, -30, 70}};
    for (int k = 0; k < 3; ++k) ends.paste(renderendcover(meshes, {angles[k][0], angles[k][1], angles[k][2]}), 256 * k, 0);
    writepreview(dir + "/endcover.png", enlarge(ends, 2));
}

} // namespace mirvo
