// Splits arbitrary bytes as one line and reads every word as a number: without
// quotes the words are the runs between separators, and a number reads as the
// C library reads the same text.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vector/tokenizer.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    Tokenizer t;
    t.lowercase = size % 2 == 0;
    t.tokenize(line);
    if (t.source != line) std::abort();
    // Without quotes the words are the runs between spaces and colons.
    if (line.find('"') == std::string::npos) {
        std::vector<std::string> runs;
        for (size_t i = 0; i < size;) {
            const size_t end = std::min(line.find_first_of(" :", i), size);
            if (end > i) runs.push_back(line.substr(i, end - i));
            i = end + 1;
        }
        if (runs.size() != t.words.size()) std::abort();
        for (size_t i = 0; i < runs.size(); ++i) {
            std::string r = runs[i];
            if (t.lowercase)
                for (char& c : r)
                    if (c >= 'A' && c <= 'Z') c = char(c + 32);
            if (r != t.words[i].text) std::abort();
        }
    }
    for (int32_t i = 0; i < t.wordcount(); ++i) {
        const Token& w = t.words[size_t(i)];
        if (t.wordint(i) != w.intvalue || t.wordfloat(i) != w.value) std::abort();
        if (!w.isnumber) {
            if (w.value != 0 || w.intvalue != 0) std::abort();
            continue;
        }
        if (!std::isfinite(w.value)) std::abort();
        // The C library's reading agrees wherever it gives a normal number
        // (below that it may keep a subnormal where the tokenizer reads 0).
        char* end = nullptr;
        const double c = std::strtod(w.text.c_str(), &end);
        if (*end != '\0') std::abort();
        if ((c == 0 || std::fabs(c) >= DBL_MIN) && c != w.value) std::abort();
        if (std::fabs(w.value - w.intvalue) > 0.5 && std::fabs(w.value) < 2147483647.0) std::abort();
    }
    return 0;
}
