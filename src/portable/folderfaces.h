#pragma once
#include <memory>
#include <string>

#include "portable/facelookup.h"

namespace mirvo {

// Faces from one folder that holds the four Liberation Sans styles under the
// names fonts-liberation2 gives their files: for a host without a font
// system, such as a browser page, which carries its own copy of them. Every
// family is answered with Liberation Sans, which the text layer takes for
// "Arial" and for what falls back to it.
std::unique_ptr<FaceLookup> folderfaces(std::string folder);

} // namespace mirvo
