/*
 * Finds the installed scalable face closest to a family, weight and slant through fontconfig, with
 * a configuration loaded for this object alone and destroyed with it. closestface builds a request
 * pattern, lets the configuration and fontconfig's defaults fill it in, and asks for the best
 * match. read then copies the match's file, face index, family and style into a FaceMatch before
 * the match is freed. When nothing comes back, the caller gets an empty result and a reason in
 * words.
 */
#include "platform/fontconfigfaces.h"

#include <fontconfig/fontconfig.h>

#include <stdexcept>

namespace mirvo {

namespace {

class FontconfigFaces : public FaceLookup {
public:
    // FcInitLoadConfigAndFonts returns a new configuration rather than fontconfig's current one;
    // null means the set-up could not be read.
    FontconfigFaces() : config(FcInitLoadConfigAndFonts())
    {
        if (!config) throw std::runtime_error("cannot read the fontconfig set-up to look for the font \"Arial\"");
    }
    ~FontconfigFaces() override { FcConfigDestroy(config); }
    // A copy would destroy the same configuration a second time.
    FontconfigFaces(const FontconfigFaces&) = delete;
    FontconfigFaces& operator=(const FontconfigFaces&) = delete;

    std::optional<FaceMatch> closestface(const std::string& family, bool bold, bool italic,
                                         std::string& reason) override
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // The substitutions add aliases and defaults to the request, which FcFontMatch expects to
        // have been done.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The nearest font need not be the family asked for: found.family tells the caller what
        // was given.
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) {
            reason = "fontconfig knows no fonts";
            return std::nullopt;
        }
        std::optional<FaceMatch> found = read(match);
        FcPatternDestroy(match);
        if (!found) reason = "fontconfig names no file for it";
        return found;
    }

private:
    static std::optional<FaceMatch> read(FcPattern* match)
    {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // A getter leaves its output untouched when the match lacks that property, so these
        // starting values stand in its place.
        int weight = 0, slant = 0, index = 0;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FcPatternGetString(match, FC_FAMILY, 0, &family);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (!file) return std::nullopt;
        FaceMatch found;
        found.file = {reinterpret_cast<const char*>(file), index};
        found.family = family ? reinterpret_cast<const char*>(family) : "";
        found.bold = weight >= FC_WEIGHT_BOLD;
        // Weight at bold or heavier counts as bold, and any slant other than roman, oblique
        // included, counts as italic.
        found.italic = slant != FC_SLANT_ROMAN;
        return found;
    }

    FcConfig* config;
};

} // namespace

std::unique_ptr<FaceLookup> fontconfigfaces() { return std::make_unique<FontconfigFaces>(); }

} // namespace mirvo
