#pragma once
#include "image.h"
#include "layout.h"

namespace mirvo {

// A button picture drawn over its own piece of the finished skin, up or
// pressed.
Image makebutton(const Image& skin, int skinindex, const ButtonDef& def, bool pressed);

// The pit under a button, drawn into the skin before the button pictures are
// cut from it.
void buttonsocket(Image& skin, int skinindex, const ButtonDef& def);

} // namespace mirvo
