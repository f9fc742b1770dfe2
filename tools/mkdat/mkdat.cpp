// mkdat: writes and lists the disk's archives.
//   mkdat OUT.dat FILE|DIR...   pack files (a directory gives its files, sorted)
//   mkdat --list ARCHIVE        print each entry's name, offset and size
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "archives/archive.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

int usage()
{
    std::cerr << "usage: mkdat OUT.dat FILE|DIR...\n       mkdat --list ARCHIVE\n";
    return 2;
}

// Names are printed escaped: a crafted archive must not drive the terminal.
int list(const std::string& path)
{
    const ArchiveFile file(path);
    int64_t datastart = 0;
    for (const ArchiveRecord& e : file.readdirectory(datastart))
        std::cout << printablename(e.name) << '\t' << (datastart + e.offset) << '\t' << e.size << '\n';
    return 0;
}

// The files to pack, in order: each argument file, or a directory's regular
// files sorted by name.
std::vector<fs::path> collect(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            std::vector<fs::path> inside;
            for (const auto& d : fs::directory_iterator(p))
                if (d.is_regular_file()) inside.push_back(d.path());
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.push_back(p);
        }
    }
    return files;
}

int pack(int argc, char** argv)
{
    std::vector<ArchiveEntry> entries;
    std::set<std::string> names;
    for (const fs::path& p : collect(argc, argv)) {
        const std::string name = p.filename().string();
        if (!names.insert(name).second) {
            std::cerr << "mkdat: duplicate entry name \"" << printablename(name) << "\" ("
                      << printablename(p.string()) << ")\n";
            return 1;
        }
        // A FIFO or a device would block the packing or never end.
        if (fs::exists(p) && !fs::is_regular_file(p)) {
            std::cerr << "mkdat: \"" << printablename(p.string()) << "\" is not a regular file\n";
            return 1;
        }
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::cerr << "mkdat: cannot read \"" << printablename(p.string()) << "\"\n";
            return 1;
        }
        entries.push_back({name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    const std::vector<uint8_t> archive = writearchive(entries);
    const std::string out = argv[1];
    const std::string temp = out + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        if (!f.flush()) {
            std::cerr << "mkdat: cannot write \"" << printablename(temp) << "\"\n";
            return 1;
        }
    }
    fs::rename(temp, out);
    return 0;
}

} // namespace

} // namespace mirvo

using namespace mirvo;

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::string(argv[1]) == "--list") return list(argv[2]);
        if (argc < 2 || argv[1][0] == '-') return usage();
        return pack(argc, argv);
    } catch (const std::exception& e) {
        // Our own messages are escaped already; the library's may hold a raw path.
        std::cerr << "mkdat: " << printablename(e.what()) << '\n';
        return 1;
    }
}
