#pragma once
#include <string>

namespace mirvo {

// One fault of a disk source folder, where it is and what would mend it.
// line 0: the file as a whole; column 0: the line as a whole.
struct DiskProblem {
    std::string file;
    int line = 0;
    int column = 0;
    std::string what;
    std::string fix;
};

// A character replaced by its nearest ASCII under --transliterate.
struct TextChange {
    std::string file;
    int line = 0;
    int column = 0;
    std::string from; // UTF-8
    std::string to;
};

} // namespace mirvo
