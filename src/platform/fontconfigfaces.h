#pragma once
#include <memory>

#include "portable/facelookup.h"

namespace mirvo {

// Faces as fontconfig finds them, from a configuration of our own, so that no
// state is left in the process. Throws std::runtime_error when fontconfig's
// set-up cannot be read.
std::unique_ptr<FaceLookup> fontconfigfaces();

} // namespace mirvo
