#pragma once
// PNG views of the generated pictures for the people drawing them; nothing
// here goes into the archive.
#include <string>
#include <vector>

#include "endcover.h"
#include "grids.h"
#include "image.h"
#include "layout.h"

namespace mirvo {

void writepreviews(const std::string& dir, const std::vector<SkinLayout>& layout, const std::vector<Image>& skins, const Image& cover,
                   const std::vector<Grid>& grids, const std::vector<Mesh>& meshes);

} // namespace mirvo
