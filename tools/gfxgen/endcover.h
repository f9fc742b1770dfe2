#pragma once
// The end cover's meshes: flat triangulated shapes in the 3D Studio ASCII text
// the closing sequence loads, built from a short description of bands.
#include <string>
#include <vector>

#include "image.h"

namespace mirvo {

struct MeshFace {
    int a, b, c;
    bool ab, bc, ca; // outline edges, drawn; the inner diagonals are not
};

struct Mesh {
    std::string name;
    std::vector<float> x, y;
    std::vector<MeshFace> faces;
};

// Reads the description; throws std::runtime_error naming a faulty line.
std::vector<Mesh> readendcover(const std::string& path);

std::string ascscene(const std::vector<Mesh>& meshes);

// Fills the meshes even-odd into a 256 x 256 grey picture as the closing
// sequence shows them: scale 0.7 around (125.44, 112.64), each turned by its
// own angle in degrees.
Image renderendcover(const std::vector<Mesh>& meshes, const std::vector<float>& angles);

} // namespace mirvo
