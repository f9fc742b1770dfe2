#pragma once
#include <string>

// One entry of a list document: the hidden fields of its line.
class tm2listitem {
public:
    std::string info1;    // the monitor's second text line
    std::string info2;    // the monitor's first text line; names its icon
    std::string filename; // document or module; empty: the entry cannot be selected
};

inline void copyitem(tm2listitem& dest, const tm2listitem& src) { dest = src; }
