#pragma once
#include <string>

namespace mirvo {

// One entry of a list document: the hidden fields of its line.
class ListItem {
public:
    std::string info1;    // the monitor's second text line
    std::string info2;    // the monitor's first text line; names its icon
    std::string filename; // document or module; empty: the entry cannot be selected
};

inline void copyitem(ListItem& dest, const ListItem& src) { dest = src; }

} // namespace mirvo
