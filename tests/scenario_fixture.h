#pragma once
// Pieces shared by the tests that run the whole program through the scenario
// engine: a click as script lines, the loudness of what it plays, and the
// program on archives a test writes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "scenario.h"
#include "test_data.h"

namespace mirvo {

// The script lines of a press and a release at p, in window pixels.
inline std::string clickat(Point p)
{
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    return "press " + at + "\nrelease " + at + "\n";
}

// The next `frames` frames of the program's output, channels interleaved.
inline std::vector<int16_t> rendered(MixerDevice& mixer, int frames)
{
    std::vector<int16_t> out(size_t(frames) * size_t(mixer.channels()));
    mixer.render(reinterpret_cast<uint8_t*>(out.data()), frames);
    return out;
}

// The loudest sample of the next tenth of a second of output.
inline int loudness(MixerDevice& mixer)
{
    int most = 0;
    for (int16_t s : rendered(mixer, mixer.rate() / 10)) most = std::max(most, std::abs(int(s)));
    return most;
}

// The program on the archives a test writes into `data`, which it reads when
// the first command other than set starts it.
struct ScratchDiskFixture : ::testing::Test {
    // Runs script lines; returns the runner's status and keeps its messages.
    Scenario::Status run(const std::string& script)
    {
        std::istringstream in(script);
        errors.str("");
        return scenario.run(in, errors);
    }

    TempFolder data;
    Scenario scenario{data.path.string(), data.path.string()};
    std::ostringstream errors;
};

} // namespace mirvo
