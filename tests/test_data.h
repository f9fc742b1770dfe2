#pragma once
// Temporary folders with archives for tests that run the whole program.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archives/archive.h"

namespace mirvo {

struct TempFolder {
    TempFolder()
    {
        path = std::filesystem::temp_directory_path() /
               ("mirvo2-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(file(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }
    // The three archives the program opens, empty unless given entries.
    void writearchives(const std::vector<ArchiveEntry>& gfx = {}, const std::vector<ArchiveEntry>& doc = {},
                       const std::vector<ArchiveEntry>& mus = {}) const
    {
        write("gfx.dat", writearchive(gfx));
        write("doc.dat", writearchive(doc));
        write("mus.dat", writearchive(mus));
    }

    std::filesystem::path path;

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
};

} // namespace mirvo
