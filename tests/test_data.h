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

    // An archive whose entries (name and size) are holes in the file: made
    // at once whatever their sizes, and read as zeros.
    void writeholed(const std::string& name, const std::vector<std::pair<std::string, int32_t>>& entries) const
    {
        std::vector<uint8_t> head(6, 'M');
        auto putint = [&](int64_t v) {
            for (int i = 0; i < 4; ++i) head.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        };
        putint(int64_t(entries.size()));
        int64_t offset = 0;
        for (const auto& [entry, size] : entries) {
            putint(int64_t(entry.size()));
            head.insert(head.end(), entry.begin(), entry.end());
            putint(offset);
            putint(size);
            offset += size;
        }
        write(name, head);
        std::filesystem::resize_file(file(name), head.size() + uintmax_t(offset));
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
