#pragma once
#include "image.h"
#include "layout.h"

namespace mirvo {

// The finished background picture of skin 0 or 1, with the pits of its
// buttons, drawn around the control places of the layout.
Image makeskin(const SkinLayout& layout, int index);

// A decoration layer of the second skin: pure blue where transparent, smooth
// edges blended over the skin it lies on, except over the monitor, whose
// picture changes under it.
Image makelayer(const Image& skin, const SkinLayout& layout, const LayerDef& def);

} // namespace mirvo
