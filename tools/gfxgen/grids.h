#pragma once
// The pointer and the icons, read from their character grids.
#include <string>
#include <vector>

namespace mirvo {

struct Grid {
    std::string kind; // "cursor" or "icon"
    std::string name; // picture name without ".bmp"
    std::vector<std::string> rows;
};

// Reads every grid of the file; throws std::runtime_error naming the line of
// a grid that is not 32 x 32 or uses an unknown character.
std::vector<Grid> readgrids(const std::string& path);

// Writes a grid as its BMP picture into dir.
void writegrid(const std::string& dir, const Grid& g);

} // namespace mirvo
