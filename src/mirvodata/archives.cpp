// The disk's three archives, shared by every unit.
#include <filesystem>
#include <vector>

#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"

std::unique_ptr<tmirvodata> gfxdata;
std::unique_ptr<tmirvodata> docdata;
std::unique_ptr<tmirvoindexdata> musdata;

namespace {

// Text for error messages: an empty folder reads as the working directory.
std::string describe(const std::string& folder) { return folder.empty() ? "the working directory" : folder; }

// The archive in the first folder that has an entry of that name; "" stands
// for the working directory.
std::string findarchive(const char* name, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        // An empty folder gives the bare name, which resolves against the working directory.
        const std::string path = folder.empty() ? name : folder + "/" + name;
        std::error_code error;
        // The error_code overload does not throw, so an error during the check counts as absent
        // and the search goes on.
        if (std::filesystem::exists(path, error)) return path;
    }
    if (folders.size() == 1) throw ArchiveError(std::string(name) + " was not found in " + describe(folders[0]));
    std::string where;
    for (size_t i = 0; i < folders.size(); ++i)
        where += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + describe(folders[i]);
    throw ArchiveError(std::string(name) + " was found neither in " + where);
}

} // namespace

void openarchives(const std::vector<std::string>& folders)
{
    // No folders at all means only the working directory is searched.
    const std::vector<std::string> here{""};
    const std::vector<std::string>& where = folders.empty() ? here : folders;
    // Opened in this order; if a later one throws, the archives already opened stay assigned.
    gfxdata = std::make_unique<tmirvodata>(findarchive("gfx.dat", where));
    docdata = std::make_unique<tmirvodata>(findarchive("doc.dat", where));
    musdata = std::make_unique<tmirvoindexdata>(findarchive("mus.dat", where));
}

void closearchives()
{
    gfxdata.reset();
    docdata.reset();
    musdata.reset();
}
