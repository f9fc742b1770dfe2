// The program's command line.
#include "setup/commandline.h"

#include <charconv>
#include <ostream>
#include <string_view>

#include "setup/settingsfile.h"

namespace mirvo {

#ifndef MIRVO_VERSION
#error "MIRVO_VERSION comes from the build"
#endif

namespace {

// Splits "--name=value" into its name and value; a plain argument has no value.
std::pair<std::string_view, std::optional<std::string_view>> splitoption(std::string_view arg)
{
    // Only an argument starting with "--" that holds "=" is split. "-s=x" stays whole and ends as
    // an unknown option, and "foo=bar" as an unexpected argument.
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string_view::npos) return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

std::optional<int32_t> readscale(std::string_view text)
{
    int32_t n = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars takes no leading '+' or blanks, and the end check refuses "2x". "-1" parses but
    // fails n < 0, and "5" is above highestwindowscale.
    if (error != std::errc{} || end != text.data() + text.size() || n < 0 || n > highestwindowscale)
        return std::nullopt;
    return n;
}

} // namespace

CommandLine parsecommandline(const std::vector<std::string>& args)
{
    CommandLine c;
    bool help = false, version = false;
    // Only the first error is kept; later arguments are still read, so a later help or version
    // request still wins.
    auto fail = [&c](std::string why) {
        if (c.error.empty()) c.error = std::move(why);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const auto [name, attached] = splitoption(args[i]);
        // The value of an option: after "=" or the next argument.
        auto value = [&, name = name, attached = attached]() -> std::optional<std::string> {
            // Taking the next argument advances the loop's index past it, so a value such as
            // "--disk -s" is used as the folder and never seen as the switch.
            if (attached) return std::string(*attached);
            if (i + 1 < args.size()) return args[++i];
            fail("option " + std::string(name) + " needs a value");
            return std::nullopt;
        };
        if (name == "--scale") {
            const std::optional<std::string> text = value();
            // The missing value has already been recorded as the error.
            if (!text) continue;
            if (const std::optional<int32_t> n = readscale(*text)) c.scale = n;
            else fail("--scale takes a whole number from 0 to " + std::to_string(highestwindowscale) + ", not '" + *text + "'");
        } else if (name == "--disk") {
            const std::optional<std::string> folder = value();
            if (!folder) continue;
            if (folder->empty()) fail("--disk needs the name of a folder");
            else c.disk = *folder;
        } else if (attached) {
            fail("option " + std::string(name) + " takes no value");
        } else if (findparam({args[i]}, "-s") == 1) {
            c.setup = true;
            c.switches.push_back(args[i]);
        } else if (args[i] == "-h" || args[i] == "--help") {
            help = true;
        } else if (args[i] == "--version") {
            version = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            fail("unknown option '" + args[i] + "'");
        } else {
            fail("unexpected argument '" + args[i] + "'");
        }
    }
    // The order of these tests sets the precedence. A command line with no error and no request
    // keeps the default, run.
    if (help) c.what = CommandLine::Request::help;
    else if (version) c.what = CommandLine::Request::version;
    else if (!c.error.empty()) c.what = CommandLine::Request::bad;
    return c;
}

std::string usagetext()
{
    return "Usage: mirvo2 [-s] [--scale N] [--disk DIR]\n"
           "       mirvo2 --help | --version\n"
           "Plays the Mirvo ][ music disk: tracker modules, texts and pictures.\n"
           "  -s          show the setup dialog before the disk starts\n"
           "  --scale N   scale the window N times for this run; 0 picks the factor\n"
           "              from the desktop's size, 1 to 4 fix it\n"
           "  --disk DIR  play the disk whose archives are in the folder DIR\n"
           "  -h, --help  show this text and end\n"
           "  --version   show the program's version and end\n"
           "Keys, files and the environment: man mirvo2.\n";
}

const char* programversion() { return MIRVO_VERSION; }

std::string versiontext() { return std::string("mirvo2 (Mirvo ][) ") + programversion() + "\n"; }

std::optional<int> answercommandline(const CommandLine& c, std::ostream& out, std::ostream& err)
{
    switch (c.what) {
    case CommandLine::Request::run: return std::nullopt;
    case CommandLine::Request::help: out << usagetext(); return 0;
    case CommandLine::Request::version: out << versiontext(); return 0;
    case CommandLine::Request::bad: err << "mirvo2: " << c.error << "\n" << usagetext(); return 2;
    }
    // Reached only if `what` holds a value outside the four the switch handles.
    return std::nullopt;
}

} // namespace mirvo
