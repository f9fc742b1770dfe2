#pragma once
// The pictograms of the buttons as signed distances (negative inside), drawn
// in a box of `size` pixels centred on (cx, cy).
#include <string>

namespace mirvo {

// Known names: gear, note, power, question, face. Unknown names give nothing.
float symboldistance(const std::string& name, float x, float y, float cx, float cy, float size);

} // namespace mirvo
