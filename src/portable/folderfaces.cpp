/*
 * Answers every face request from one folder, ignoring the family asked for: the bold and italic
 * flags pick a Liberation Sans file name, and the match reports exactly the style requested, so
 * the text layer's style check passes. The only failure is an unopenable file, with the path as
 * reason.
 */
#include "portable/folderfaces.h"

#include <cstdio>

namespace mirvo {

namespace {

class FolderFaces : public FaceLookup {
public:
    explicit FolderFaces(std::string folder) : folder(std::move(folder)) {}

    std::optional<FaceMatch> closestface(const std::string&, bool bold, bool italic, std::string& reason) override
    {
        static const char* const styles[] = {"Regular", "Bold", "Italic", "BoldItalic"};
        // The index follows the regular, bold, italic, bold italic order of the text layer's
        // faces: bold and italic give 1 | 2 = 3, "BoldItalic".
        const std::string path = folder + "/LiberationSans-" + styles[(bold ? 1 : 0) | (italic ? 2 : 0)] + ".ttf";
        if (!readable(path)) {
            reason = "there is no " + path;
            return std::nullopt;
        }
        return FaceMatch{{path, 0}, "Liberation Sans", bold, italic};
    }

private:
    static bool readable(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    }

    std::string folder;
};

} // namespace

std::unique_ptr<FaceLookup> folderfaces(std::string folder) { return std::make_unique<FolderFaces>(std::move(folder)); }

} // namespace mirvo
