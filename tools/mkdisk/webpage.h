#pragma once
// mirvo2-mkdisk --web: the disk as one web page that plays it from file://
// or any static host: the player installed with the program (page, script
// and module in one file) with the disk's three archives and title put in.
#include <filesystem>
#include <string>
#include <vector>

#include "build.h"

namespace mirvo {

// The player's file name, where the program's data is installed.
constexpr const char* playername = "mirvo2-player.html";

// Where the player is looked for: the data folders the program is installed
// with (given), in order. The first that holds one is taken.
std::filesystem::path findplayer(const std::vector<std::filesystem::path>& folders);

// The page for the disk: the player's text with the title (packed in
// Windows-1250, as the description gives it) and the archives in it. The
// same disk gives the same bytes.
std::string webpage(const std::string& player, const DiskArchives& disk, const std::string& title);

// Writes the page to `out` through a temporary file beside it, so that it
// appears whole or not at all. False with the reason in `error`.
bool writewebpage(const std::filesystem::path& player, const DiskArchives& disk, const std::string& title,
                  const std::filesystem::path& out, std::string& error);

// The title of the disk the source folder (or description file) describes;
// empty when it has none.
std::string disktitle(const std::filesystem::path& source);

} // namespace mirvo
