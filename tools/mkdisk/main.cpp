// mirvo2-mkdisk: makes a disk of Mirvo ][ from a folder of modules, texts
// and pictures described by a disk.txt.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "build.h"
#include "setup/commandline.h"
#include "webpage.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

// The usage lines printed after every argument fault, which ends with status 2, and ahead of the
// help text.
constexpr const char* usagetext =
    "usage: mirvo2-mkdisk SOURCE [-o OUT] [--transliterate] [--search DIR]... [--stock DIR] [--links-out]\n"
    "       mirvo2-mkdisk SOURCE --web OUT.html [--player FILE] [options as above]\n";

constexpr const char* helptext =
    "Makes a disk of Mirvo ][ (gfx.dat, doc.dat, mus.dat) from a disk source folder.\n"
    "\n"
    "  SOURCE            the folder that holds disk.txt, or the description file itself\n"
    "  -o, --output OUT  where the three archives are written (default: the current folder)\n"
    "  --transliterate   write characters that Windows-1250 lacks as their nearest ASCII,\n"
    "                    and list each change, instead of stopping at them\n"
    "  --search DIR      look for the files disk.txt names in DIR too (may be repeated)\n"
    "  --stock DIR       take what disk.txt leaves out from the disk in DIR\n"
    "                    (default: the disk installed with the program)\n"
    "  --links-out       let links in the folder point to files out of it (whatever\n"
    "                    they point to goes into the disk)\n"
    "  --web OUT.html    write the disk as one web page that plays it in a browser,\n"
    "                    instead of the three archives\n"
    "  --player FILE     the player page to put the disk in (default: the one\n"
    "                    installed with the program)\n"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "\n"
    "Nothing is written unless everything is right: every problem is listed with its\n"
    "file, line and a way to mend it, and the status is 1. Play the disk with\n"
    "  mirvo2 --disk OUT\n"
    "See \"Make your own disk\" in the README, or man mirvo2-mkdisk.\n";

// The stock disk: next to the tool in a build folder, then the installed data.
std::vector<fs::path> stockfolders()
{
    // read_symlink reports through error rather than throwing; with no readable /proc/self/exe no
    // default stock folder is offered, and only a --stock folder can give one.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Two candidates in order: the executable's own folder, as in a build folder, then the data
    // folder reached from it by MIRVO_DATA_FROM_BIN, normalized so that its ".." steps are folded
    // away.
    return {self.parent_path(), (self.parent_path() / MIRVO_DATA_FROM_BIN).lexically_normal()};
}

std::string place(const DiskProblem& p)
{
    std::string s = p.file;
    if (p.line > 0) s += ":" + std::to_string(p.line);
    if (p.line > 0 && p.column > 0) s += ":" + std::to_string(p.column);
    return s;
}

// Messages carry names and words from the description: a control byte in
// them reaches the terminal escaped, never as a command to it.
void show(const DiskProblem& p, const char* kind)
{
    std::cerr << printablename(place(p)) << ": " << kind << ": " << printablename(p.what)
              << "\n    fix: " << printablename(p.fix) << '\n';
}

// A few hundred lines say what is wrong as well as millions would: a broken
// file (one long line of separators, say) must not flood the terminal.
constexpr size_t mostshown = 200;

void showsome(const std::vector<DiskProblem>& all, const char* kind)
{
    // Example: 250 errors show the first 200, then "... and 50 more errors", the kind with an "s"
    // added.
    for (size_t i = 0; i < std::min(all.size(), mostshown); ++i) show(all[i], kind);
    if (all.size() > mostshown) std::cerr << "... and " << all.size() - mostshown << " more " << kind << "s\n";
}

std::string sizes(const std::vector<StoredEntry>& entries)
{
    // Sums the bytes of every entry, those of size zero included, for the summary printed after
    // writing.
    size_t bytes = 0;
    for (const StoredEntry& e : entries) bytes += e.bytes->size();
    return std::to_string(entries.size()) + " entries, " + std::to_string(bytes) + " bytes";
}

// A folder the command line names must be one; false after saying what it is.
bool isfolder(const fs::path& folder, const char* option)
{
    // status with an error_code does not throw; a missing path gives a status that exists()
    // reports false, which picks the second wording.
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::is_directory(status)) return true;
    std::cerr << "mirvo2-mkdisk: the folder given with " << option << ", \"" << printablename(folder.string()) << "\", "
              << (fs::exists(status) ? "is not a folder" : "does not exist") << '\n';
    return false;
}

// The output folder, made when missing; false after saying why it cannot be.
bool makefolder(const fs::path& out)
{
    std::error_code error;
    // create_directories succeeds on a folder that already exists, so only a real failure, such as
    // no permission or a file in the way, reaches the message.
    fs::create_directories(out, error);
    if (!error) return true;
    std::cerr << "mirvo2-mkdisk: cannot write the disk into \"" << printablename(out.string()) << "\": " << error.message()
              << "; nothing was written\n    fix: give a folder you may write to with -o\n";
    return false;
}

// The disk as a web page; the player given, else the one installed with the
// program. Its status.
int writepage(const DiskArchives& disk, const fs::path& source, const fs::path& out, std::optional<fs::path> player)
{
    // Without --player, the installed data folder is found from the executable as stockfolders
    // does; an empty path from findplayer means no player is there.
    if (!player) {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        const fs::path data = (self.parent_path() / MIRVO_DATA_FROM_BIN).lexically_normal();
        player = findplayer({data});
        if (player->empty()) {
            std::cerr << "mirvo2-mkdisk: no web player is installed: there is no " << printablename((data / playername).string())
                      << "; nothing was written\n    fix: install the web build (see \"Publish your disk as a web "
                      << "page\" in the README), or name its " << playername << " with --player\n";
            return 1;
        }
    }
    std::string failure;
    // The page is made from the player file, the built archives and a title taken from the source
    // path; on failure, failure holds the message.
    if (!writewebpage(*player, disk, disktitle(source), out, failure)) {
        std::cerr << "mirvo2-mkdisk: " << printablename(failure) << "; nothing was written\n";
        return 1;
    }
    std::cout << "written to " << printablename(out.string()) << '\n';
    return 0;
}

int run(int argc, char** argv)
{
    DiskOptions options;
    fs::path out = ".";
    bool sourcegiven = false;
    std::optional<fs::path> stock;
    std::optional<fs::path> web, player;
    // Arguments are read left to right; a later -o, --stock, --web or --player replaces an earlier
    // one, while each --search adds a folder.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = a == "-o" || a == "--output" || a == "--search" || a == "--stock";
        const bool filed = a == "--web" || a == "--player";
        // Checked before the option is matched, so the ++i below never reads past argv: "-o" as
        // the last argument stops with status 2.
        if ((valued || filed) && i + 1 >= argc) {
            std::cerr << "mirvo2-mkdisk: " << a << " needs a " << (filed ? "file" : "folder") << "\n" << usagetext;
            return 2;
        }
        // Help and version answer at once and ignore what follows; an argument fault met earlier
        // in the loop still stops first.
        if (a == "-h" || a == "--help") {
            std::cout << usagetext << '\n' << helptext;
            return 0;
        } else if (a == "--version") {
            std::cout << "mirvo2-mkdisk (Mirvo ][) " << programversion() << '\n';
            return 0;
        } else if (a == "-o" || a == "--output") {
            out = argv[++i];
        } else if (a == "--search") {
            options.searchfolders.push_back(argv[++i]);
        } else if (a == "--stock") {
            stock = argv[++i];
        } else if (a == "--web") {
            web = argv[++i];
        } else if (a == "--player") {
            player = argv[++i];
        } else if (a == "--transliterate") {
            options.transliterate = true;
        } else if (a == "--links-out") {
            options.linksout = true;
        } else if (a.starts_with('-') || sourcegiven) {
            std::cerr << "mirvo2-mkdisk: unexpected argument \"" << printablename(a) << "\"\n" << usagetext;
            return 2;
        } else {
            options.source = a;
            sourcegiven = true;
        }
    }
    if (!sourcegiven) {
        std::cerr << usagetext;
        return 2;
    }
    // A --stock path that is not a folder stops with status 1 before the description is read.
    if (stock && !isfolder(*stock, "--stock")) return 1;
    options.stockfolders = stock ? std::vector<fs::path>{*stock} : stockfolders();

    DiskReport report;
    // makedisk fills report as it goes; below, the report's problems alone decide whether anything
    // is written.
    std::optional<DiskArchives> disk = makedisk(options, report);
    std::error_code error;
    // Refuses to write over the folder the stock entries came from; with an error_code, equivalent
    // yields false when a path cannot be compared, so an output folder not made yet passes.
    if (disk && !report.stockfolder.empty() && fs::equivalent(out, report.stockfolder, error))
        report.problems.push_back({printablename(out.string()), 0, 0,
                                   "this would write the new disk over the stock disk it borrows from",
                                   "write it into another folder with -o"});
    // Warnings and changes come first and errors last, so the error lines and the final count end
    // the output.
    showsome(report.warnings, "warning");
    for (size_t i = 0; i < std::min(report.changes.size(), mostshown); ++i) {
        const TextChange& c = report.changes[i];
        // Each change reads as file:line:column: "from" written as "to", capped at mostshown like
        // the messages.
        std::cerr << printablename(c.file) << ':' << c.line << ':' << c.column << ": \"" << printablename(c.from)
                  << "\" written as \"" << printablename(c.to) << "\"\n";
    }
    if (report.changes.size() > mostshown) std::cerr << "... and " << report.changes.size() - mostshown << " more changes\n";
    showsome(report.problems, "error");
    // Any problem stops here with status 1, before the output folder is made or a page is written.
    if (!report.problems.empty()) {
        std::cerr << "mirvo2-mkdisk: " << report.problems.size() << " problem" << (report.problems.size() == 1 ? "" : "s")
                  << "; nothing was written\n";
        return 1;
    }
    // With --web only the page is written; the archives and the -o folder are left alone.
    if (web) return writepage(*disk, options.source, *web, player);
    if (!makefolder(out)) return 1;
    std::string failure;
    // writedisk puts the three archives in place together or leaves the previous ones, and fills
    // failure with what went wrong.
    if (!writedisk(*disk, out, failure)) {
        std::cerr << "mirvo2-mkdisk: " << failure << "\n    fix: give a folder you may write to with -o, or mend "
                  << "what the message names and run again\n";
        return 1;
    }
    std::cout << "gfx.dat: " << sizes(disk->gfx) << "\ndoc.dat: " << sizes(disk->doc) << "\nmus.dat: " << sizes(disk->mus)
              << "\nwritten to " << printablename(out.string()) << '\n';
    return 0;
}

} // namespace

} // namespace mirvo

using namespace mirvo;

int main(int argc, char** argv)
{
    // Any exception that escapes run ends with status 1 and an escaped message, not with
    // terminate.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "mirvo2-mkdisk: " << printablename(e.what()) << '\n';
        return 1;
    }
}
