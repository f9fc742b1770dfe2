#pragma once
// The disk's texts: written in UTF-8, packed in Windows-1250, the code page
// the program reads its documents, lists and closing texts in.
#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace mirvo {

struct TextPacking {
    bool transliterate = false;
    std::vector<DiskProblem>* problems = nullptr;
    std::vector<TextChange>* changes = nullptr;
};

// Converts UTF-8 text to Windows-1250. A byte order mark at the start is
// dropped and CR LF line ends become LF. Invalid UTF-8 and characters the
// code page lacks (unless transliterated) are problems at their line and
// column (counted in characters, from 1): every such character, but invalid
// UTF-8 once a line, so a text in the wrong encoding gives one problem a
// line, not one a byte.
// `line` and `column` say where text starts in its file.
std::string packtext(std::string_view text, const std::string& file, const TextPacking& how, int line = 1,
                     int column = 1);

// Windows-1250 back to UTF-8, for showing packed text in messages.
std::string showntext(std::string_view packed);

// The nearest ASCII for a character Windows-1250 lacks ("?" when there is none).
std::string nearestascii(char32_t c);

} // namespace mirvo
