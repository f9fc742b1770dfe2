#include "vector/ascmesh.h"

#include <limits>
#include <memory>

#include "vector/tokenizer.h"
#include "vector/mesh.h"

namespace mirvo {

namespace {

// A double as the nearest single, or an infinity beyond the single's range
// (such a vertex then leaves its edges out of the fill).
float tosingle(double v)
{
    constexpr double most = std::numeric_limits<float>::max();
    if (v > most) return std::numeric_limits<float>::infinity();
    if (v < -most) return -std::numeric_limits<float>::infinity();
    return float(v);
}

} // namespace

void loadasc(std::string_view text, SceneGroup& collection)
{
    Tokenizer words;
    words.lowercase = false;
    MeshElement* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at CR, LF or CR LF; the last one needs no end.
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        words.tokenize(text.substr(pos, end - pos));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);

        if (words.wordcount() == 0) continue;
        const std::string_view kind = words.wordtext(0);
        if (kind == "Tri-mesh,") {
            auto element = std::make_unique<MeshElement>();
            current = element.get();
            collection.add(std::move(element));
        } else if (kind == "Vertex" && current && words.wordcount() >= 8) {
            current->vertices.add(tosingle(words.wordfloat(3)), tosingle(-words.wordfloat(5)));
        } else if (kind == "Face" && current && words.wordcount() >= 14) {
            const int32_t a = words.wordint(3), b = words.wordint(5), c = words.wordint(7);
            if (words.wordint(9) == 1) current->edges.add(a, b);
            if (words.wordint(11) == 1) current->edges.add(b, c);
            if (words.wordint(13) == 1) current->edges.add(c, a);
        }
    }
}

} // namespace mirvo
