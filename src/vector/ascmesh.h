#pragma once
#include <string_view>

#include "vector/scene.h"

namespace mirvo {

// Reads a 3D Studio ASCII scene and appends every triangle mesh in it, in file
// order, to the collection as a filled white MeshElement seen from the top:
// the vertices' x and negated y (the model's y points up on screen), and the
// face edges flagged visible, which outline the flat shape and its holes.
// Lines it does not know are skipped; a damaged text gives what could be read.
void loadasc(std::string_view text, SceneGroup& collection);

} // namespace mirvo
