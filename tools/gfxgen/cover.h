#pragma once
#include "image.h"

namespace mirvo {

// The front cover shown at start: the title over a striped sun setting behind
// a glowing grid.
Image makecover();

} // namespace mirvo
