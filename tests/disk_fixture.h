#pragma once
// The whole program on the disk's own archives, run by the scenario engine:
// the base of the tests that look at whole screens.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scenario.h"
#include "test_data.h"

namespace mirvo {

struct DiskFixture : ::testing::Test {
    // Applies the settings, starts the program and runs the cover and the
    // transition: the next tick is the first of the main screen.
    void start(const std::string& settings = "")
    {
        run(settings);
        scenario.runtomainscreen();
    }
    void run(const std::string& script)
    {
        std::istringstream in(script);
        errors.str("");
        ASSERT_EQ(scenario.run(in, errors), Scenario::passed) << errors.str();
    }
    template <class T> T* find(const char* name) { return scenario.find<T>(name); }
    Color shown(int x, int y) { return scenario.window.screen.pixel(x, y); }

    TempFolder out;
    Scenario scenario{MIRVO_BUILD_DIR, out.path.string()};
    std::ostringstream errors;
};

} // namespace mirvo
