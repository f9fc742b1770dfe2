#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace mirvo {

// The window's scale factors a user can ask for: 0 picks one from the
// desktop's size, 1 to highestwindowscale fix it.
inline constexpr int32_t highestwindowscale = 4;

// What the command line asks of the program.
struct CommandLine {
    enum class Request : uint8_t { run, help, version, bad };
    Request what = Request::run;
    bool setup = false;              // "-s" in any letter case: the setup dialog before the main window
    std::optional<int32_t> scale;    // "--scale N": the window's scale for this run only
    std::optional<std::string> disk; // "--disk DIR": the folder to play the disk from
    std::string error;               // one line saying what is wrong, when `what` is bad
    // The arguments that are switches, without the values options take, in
    // their order: what the main window looks for "-s" in, so that a folder
    // named "-s" is not taken for the switch.
    std::vector<std::string> switches;
};

// Reads the arguments after the program's name. Options take their value as
// the next argument or after "=" ("--scale 2", "--scale=2"); the last of a
// repeated option counts. A request for help wins over everything, then one
// for the version, then the first error; only a clean command line runs the
// disk.
CommandLine parsecommandline(const std::vector<std::string>& args);

// The short usage text, ending with a line feed.
std::string usagetext();
// The program's name and version, one line.
std::string versiontext();
// The version of the program and its tools, as the build gives it.
const char* programversion();

// Answers a command line that does not start the disk: help on `out` and
// version on `out` with status 0; an error as one line and the usage on `err`
// with status 2. Nothing, and no output, when the disk should start.
std::optional<int> answercommandline(const CommandLine& c, std::ostream& out, std::ostream& err);

} // namespace mirvo
