#include "portable/text_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1250.h"

namespace mirvo {

namespace {

// Families the disk's fonts may resolve to in place of the named one: the
// same advance widths, so texts lay out as they were made to.
struct Substitute {
    const char* family;
    const char* compatible[3];
};
const Substitute substitutes[] = {
    {"Arial", {"Liberation Sans", "Arimo", nullptr}},
};

bool acceptable(const std::string& wanted, const std::string& found)
{
    if (found == wanted) return true;
    for (const Substitute& s : substitutes) {
        if (wanted != s.family) continue;
        for (const char* c : s.compatible)
            if (c && found == c) return true;
    }
    return false;
}

std::string stylename(bool bold, bool italic)
{
    return bold && italic ? "bold italic" : bold ? "bold" : italic ? "italic" : "regular";
}

// Asks the system for the family in one style. Empty message on success;
// otherwise what went wrong, naming what was looked for.
std::string findface(FaceLookup& faces, const std::string& family, bool bold, bool italic, FaceFile& out)
{
    std::string reason;
    if (const std::optional<FaceMatch> match = faces.closestface(family, bold, italic, reason)) {
        if (!acceptable(family, match->family))
            reason = "the closest font is \"" + match->family + "\", which lays text out differently";
        else if (bold != match->bold || italic != match->italic)
            reason = "\"" + match->family + "\" has no such style";
        else
            out = match->file;
    }
    if (reason.empty()) return reason;
    std::string message = "no font for \"" + family + "\" " + stylename(bold, italic) + ": " + reason;
    for (const Substitute& s : substitutes) {
        if (family != s.family) continue;
        message += " (a font of the same widths stands in for it:";
        for (const char* c : s.compatible)
            if (c) message += std::string(" \"") + c + "\"";
        message += ")";
    }
    return message;
}

struct Glyph {
    bool loaded = false;
    int advance = 0;     // pixels to the next pen position
    int left = 0;        // bitmap offset from the pen
    int top = 0;         // bitmap rows above the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage; // width x rows, 0..255
};

// One face in one size, with the glyphs of the 256 code-page bytes.
struct Strike {
    std::string family;
    bool bold = false, italic = false;
    int pixels = 0;
    FT_Face face = nullptr; // shared with the other sizes of the style
    FT_Size size = nullptr;
    int ascender = 0, height = 0;
    // The most any glyph reaches left of its pen, in pixels: once the pen is
    // this far past a clip's right edge, no later glyph can show.
    int overhang = 0;
    std::array<Glyph, 256> glyphs;
};

struct Family {
    std::string name;
    FT_Face faces[4] = {}; // regular, bold, italic, bold italic
};

} // namespace

struct FreeTypeTextRenderer::State {
    FT_Library library = nullptr;
    std::unique_ptr<FaceLookup> faces;
    std::vector<std::unique_ptr<Family>> families;
    std::vector<std::unique_ptr<Strike>> strikes;

    ~State()
    {
        for (auto& f : families)
            for (FT_Face face : f->faces)
                if (face) FT_Done_Face(face); // frees its sizes too
        if (library) FT_Done_FreeType(library);
    }

    // Opens all four styles; empty message on success.
    std::string openfamily(const std::string& name, Family& family)
    {
        family.name = name;
        for (int style = 0; style < 4; ++style) {
            const bool bold = style & 1, italic = style & 2;
            FaceFile file;
            std::string error = findface(*faces, name, bold, italic, file);
            if (!error.empty()) return error;
            if (FT_New_Face(library, file.path.c_str(), file.index, &family.faces[style]) != 0)
                return "cannot read the font file " + file.path + " for \"" + name + "\" " + stylename(bold, italic);
        }
        return {};
    }

    const Family& family(const std::string& name)
    {
        for (auto& f : families)
            if (f->name == name) return *f;
        auto f = std::make_unique<Family>();
        if (!openfamily(name, *f).empty()) {
            // Only the disk's own font must exist; anything else stands in with it.
            for (FT_Face face : f->faces)
                if (face) FT_Done_Face(face);
            return *families.front();
        }
        families.push_back(std::move(f));
        return *families.back();
    }

    Strike& strike(const Font& font)
    {
        const int pixels = std::max(1, font.pixelheight());
        for (auto& s : strikes)
            if (s->pixels == pixels && s->bold == font.bold && s->italic == font.italic && s->family == font.name)
                return *s;
        auto s = std::make_unique<Strike>();
        s->family = font.name;
        s->bold = font.bold;
        s->italic = font.italic;
        s->pixels = pixels;
        s->face = family(font.name).faces[(font.bold ? 1 : 0) | (font.italic ? 2 : 0)];
        FT_New_Size(s->face, &s->size);
        FT_Activate_Size(s->size);
        FT_Set_Pixel_Sizes(s->face, 0, FT_UInt(pixels));
        // Scalable metrics come rounded outward to whole pixels.
        s->ascender = int((s->face->size->metrics.ascender + 63) >> 6);
        s->height = s->ascender + int((-s->face->size->metrics.descender + 63) >> 6);
        // From the face's bounding box of all glyphs, with a pixel for hinting.
        const FT_Pos xmin = FT_MulFix(s->face->bbox.xMin, s->face->size->metrics.x_scale);
        s->overhang = std::max(0, int((-xmin + 63) >> 6)) + 1;
        strikes.push_back(std::move(s));
        return *strikes.back();
    }

    const Glyph& glyph(Strike& s, unsigned char c)
    {
        Glyph& g = s.glyphs[c];
        if (g.loaded) return g;
        g.loaded = true;
        const char32_t code = cp1250tounicode(c);
        if (code < 32) return g; // controls and the code page's holes draw nothing
        FT_Activate_Size(s.size);
        if (FT_Load_Char(s.face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
        const FT_GlyphSlot slot = s.face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(b.width);
        g.rows = int(b.rows);
        g.coverage.resize(size_t(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(b.buffer + ptrdiff_t(y) * b.pitch, g.width, g.coverage.data() + size_t(y) * g.width);
        return g;
    }
};

FreeTypeTextRenderer::FreeTypeTextRenderer(std::unique_ptr<FaceLookup> faces) : state(std::make_unique<State>())
{
    state->faces = std::move(faces);
    if (FT_Init_FreeType(&state->library) != 0) throw std::runtime_error("cannot start FreeType");
    auto arial = std::make_unique<Family>();
    const std::string error = state->openfamily("Arial", *arial);
    state->families.push_back(std::move(arial)); // so the destructor frees what did open
    if (!error.empty()) throw std::runtime_error(error);
}

FreeTypeTextRenderer::~FreeTypeTextRenderer() = default;

int FreeTypeTextRenderer::textwidth(const Font& font, std::string_view text)
{
    Strike& s = state->strike(font);
    int width = 0;
    for (unsigned char c : text) width += state->glyph(s, c).advance;
    return width;
}

int FreeTypeTextRenderer::textheight(const Font& font, std::string_view) { return state->strike(font).height; }

void FreeTypeTextRenderer::drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip)
{
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, dst.width - 1);
    clip.bottom = std::min(clip.bottom, dst.height - 1);
    if (clip.left > clip.right || clip.top > clip.bottom) return;

    Strike& s = state->strike(font);
    const int colour[3] = {font.color.b, font.color.g, font.color.r};
    const int bpp = dst.bytesperpixel;
    const int baseline = y + s.ascender;
    int pen = x;
    // A line may be far wider than the clip: stop once nothing more can show.
    const int lastpen = clip.right + s.overhang;
    for (unsigned char c : text) {
        if (pen > lastpen) break;
        const Glyph& g = state->glyph(s, c);
        const int gx = pen + g.left, gy = baseline - g.top;
        pen += g.advance;
        const int x0 = std::max(gx, clip.left), x1 = std::min(gx + g.width - 1, clip.right);
        const int y0 = std::max(gy, clip.top), y1 = std::min(gy + g.rows - 1, clip.bottom);
        for (int row = y0; row <= y1; ++row) {
            const uint8_t* cov = g.coverage.data() + size_t(row - gy) * g.width + (x0 - gx);
            uint8_t* d = dst.at(x0, row);
            for (int col = x0; col <= x1; ++col, ++cov, d += bpp) {
                if (*cov == 0) continue;
                // Coverage 255 must give the colour itself: scale to 0..256.
                const int level = *cov + (*cov >> 7);
                for (int k = 0; k < 3; ++k) d[k] = uint8_t(d[k] + (((colour[k] - d[k]) * level) >> 8));
            }
        }
    }
}

bool FreeTypeTextRenderer::hasglyph(const Font& font, unsigned char c)
{
    const char32_t code = cp1250tounicode(c);
    return code != 0 && FT_Get_Char_Index(state->strike(font).face, code) != 0;
}

} // namespace mirvo
