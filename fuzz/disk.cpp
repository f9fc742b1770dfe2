// Reads arbitrary bytes as a disk's description (disk.txt), with and without
// transliteration. Every line must be read or turned into a problem with its
// place: never a crash, and the invariants below hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "description.h"

namespace mirvo {

namespace {

void check(const DiskDescription& d, const std::vector<DiskProblem>& problems, int lines)
{
    for (const DiskProblem& p : problems)
        if (p.line < 0 || p.line > lines || p.column < 0 || p.what.empty() || p.fix.empty()) std::abort();
    auto checkline = [&](const DiskLine& l) {
        // The list files split their lines at '"' and at line ends.
        for (const std::string* s : {&l.text, &l.secondline, &l.icon})
            if (s->find_first_of("\"\n") != std::string::npos) std::abort();
        if (l.file.line < 1 || l.file.line > lines) std::abort();
    };
    for (const DiskLine& l : d.contents) checkline(l);
    for (const DiskLine& l : d.music) checkline(l);
}

} // namespace

} // namespace mirvo

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    for (bool transliterate : {false, true}) {
        std::vector<DiskProblem> problems;
        std::vector<TextChange> changes;
        const DiskDescription d = readdescription(text, "disk.txt", problems, transliterate, &changes);
        check(d, problems, lines);
        for (const TextChange& c : changes)
            if (c.from.empty() || c.line < 1 || c.line > lines || c.column < 1) std::abort();
    }
    return 0;
}
