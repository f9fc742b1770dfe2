#pragma once
#include <optional>
#include <string>

namespace mirvo {

// A font file and the face in it (a collection may hold several).
struct FaceFile {
    std::string path;
    int index = 0;
};

// What the system offers for a family in one style: the closest face it has,
// which may be another family or another style. The text layer decides
// whether that is good enough.
struct FaceMatch {
    FaceFile file;
    std::string family;
    bool bold = false;
    bool italic = false;
};

// Where the text layer finds its faces: fontconfig on the desktop, a fixed
// set of files elsewhere.
class FaceLookup {
public:
    virtual ~FaceLookup() = default;
    // The closest face, or nothing with `reason` saying why there is none.
    virtual std::optional<FaceMatch> closestface(const std::string& family, bool bold, bool italic,
                                                 std::string& reason) = 0;
};

} // namespace mirvo
