/*
 * Picks a stored name for each source path, keeping the set of names already taken and a
 * path-to-name map so a path asked for twice gets one answer. Chosen names are made entry-safe and
 * numbered on a clash; claim records a given name without those checks.
 */
#include "storednames.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace mirvo {

namespace {

// Bytes of non-ASCII UTF-8 names fall outside this range too, so "é" becomes "__".
bool plainentrycharacter(char c) { return uint8_t(c) > 0x20 && uint8_t(c) < 0x7F && c != '"'; }

std::string plainversion(std::string name)
{
    std::replace_if(name.begin(), name.end(), [](char c) { return !plainentrycharacter(c); }, '_');
    if (name.empty()) name = "file";
    // Only a leading '@' is replaced; later ones are ordinary characters.
    if (name.front() == '@') name.front() = '_';
    return name;
}

// "song.xm" as "song-2.xm"; the extension stays for the maker's eye only,
// the program looks at what a file holds.
std::string numbered(const std::string& name, int number)
{
    const std::filesystem::path p(name);
    // Dotfiles such as ".hidden" have no extension for std::filesystem, so they become
    // ".hidden-2".
    const std::string extension = p.has_stem() ? p.extension().string() : std::string();
    const std::string stem = name.substr(0, name.size() - extension.size());
    return stem + "-" + std::to_string(number) + extension;
}

} // namespace

bool plainentryname(const std::string& name)
{
    return !name.empty() && name.front() != '@' && std::all_of(name.begin(), name.end(), plainentrycharacter);
}

void StoredNames::claim(const std::string& path, const std::string& name)
{
    // taken takes the name even when already present; emplace keeps a path's first name if it was
    // claimed or chosen before.
    taken.insert(name);
    bypath.emplace(path, name);
}

std::string StoredNames::choose(const std::string& path)
{
    if (auto it = bypath.find(path); it != bypath.end()) return it->second;
    const std::string own = plainversion(std::filesystem::path(path).filename().string());
    std::string name = own;
    // Numbering always starts again from own, so a third clash on "song.xm" gives "song-3.xm",
    // never "song-2-2.xm".
    for (int number = 2; taken.contains(name); ++number) name = numbered(own, number);
    taken.insert(name);
    bypath.emplace(path, name);
    return name;
}

} // namespace mirvo
