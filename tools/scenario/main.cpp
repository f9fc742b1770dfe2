// mirvo2-scenario SCRIPT [--data DIR] [--out DIR]: runs the program headless
// from a script. Exit status 0 when every expectation held, 1 when one failed,
// 2 for a script line that cannot be read.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "scenario.h"

using namespace mirvo;

int main(int argc, char** argv)
{
    std::string script, data, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--data" || a == "--out") && i + 1 < argc) (a == "--data" ? data : out) = argv[++i];
        else if (script.empty() && a[0] != '-') script = a;
        else script.clear(), i = argc;
    }
    if (script.empty()) {
        std::cerr << "usage: mirvo2-scenario SCRIPT [--data DIR] [--out DIR]\n";
        return 2;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "mirvo2-scenario: cannot read " << script << '\n';
        return 2;
    }
    // The folder for the shots is made as mkdir -p would; one that cannot be
    // made is said before the script runs, not at its first shot.
    std::error_code error;
    if (!out.empty() && !std::filesystem::create_directories(out, error) && !std::filesystem::is_directory(out)) {
        std::cerr << "mirvo2-scenario: cannot make the folder " << out << " for the shots: "
                  << (error ? error.message() : "a file of that name is in the way") << '\n';
        return 2;
    }
    Scenario scenario(data, out);
    return scenario.run(in, std::cerr);
}
