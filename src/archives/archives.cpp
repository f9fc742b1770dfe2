// The disk's three archives.
#include "archives/archives.h"

#include <filesystem>
#include <map>

#include "archives/diskstamp.h"

namespace mirvo {

namespace {

// A path in full, so that a message about it says which file it is.
std::string infull(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

std::string describe(const std::string& folder)
{
    std::error_code error;
    return folder.empty() ? "the working directory (" + std::filesystem::current_path(error).string() + ")" : folder;
}

// The archive, named in full, in the first folder that has an entry of that
// name; "" stands for the working directory.
std::string findarchive(const char* name, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        const std::string path = folder.empty() ? name : folder + "/" + name;
        std::error_code error;
        if (std::filesystem::exists(path, error)) return infull(path);
    }
    if (folders.size() == 1) {
        std::error_code error;
        const std::string& folder = folders[0];
        if (!folder.empty() && !std::filesystem::exists(folder, error))
            throw ArchiveError("the disk's folder " + printablename(folder) + " does not exist");
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            throw ArchiveError(printablename(folder) + " is not a folder: give the folder that holds the disk's "
                               "gfx.dat, doc.dat and mus.dat");
        throw ArchiveError(std::string(name) + " was not found in " + describe(folder));
    }
    std::string where;
    for (size_t i = 0; i < folders.size(); ++i)
        where += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + describe(folders[i]);
    throw ArchiveError(std::string(name) + " is not in " + where);
}

std::optional<std::vector<uint8_t>> findin(const std::unique_ptr<Archive>& archive, std::string_view name,
                                           size_t limit = SIZE_MAX)
{
    return archive ? archive->find(name, limit) : std::nullopt;
}

// The stamped archives found in one folder were written together by one run
// of the disk maker: their stamps agree. An archive without a stamp (made by
// hand, or before stamps) is taken as it is.
void checkstamps(const std::vector<std::pair<std::string, std::optional<std::string>>>& found)
{
    std::map<std::string, std::string> byfolder;
    for (const auto& [path, stamp] : found) {
        if (!stamp) continue;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const auto [first, fresh] = byfolder.emplace(folder, *stamp);
        if (!fresh && first->second != *stamp)
            throw ArchiveError("gfx.dat, doc.dat and mus.dat in " + printablename(folder) +
                               " come from different disks (a run of mirvo2-mkdisk stopped half way, or an "
                               "archive copied in from elsewhere): make the disk again");
    }
}

} // namespace

void Archives::open(const std::vector<std::string>& folders)
{
    const std::vector<std::string> here{""};
    const std::vector<std::string>& where = folders.empty() ? here : folders;
    const std::string gfxpath = findarchive("gfx.dat", where), docpath = findarchive("doc.dat", where);
    gfxdata = std::make_unique<Archive>(gfxpath);
    docdata = std::make_unique<Archive>(docpath);
    musdata = std::make_unique<IndexArchive>(findarchive("mus.dat", where));
    checkstamps({{gfxpath, diskstamp(gfxdata->entries())},
                 {docpath, diskstamp(docdata->entries())},
                 {musdata->filename(), diskstamp(musdata->entries())}});
}

void Archives::close()
{
    gfxdata.reset();
    docdata.reset();
    musdata.reset();
}

std::optional<std::vector<uint8_t>> Archives::picture(std::string_view name) { return findin(gfxdata, name); }

std::optional<std::vector<uint8_t>> Archives::document(std::string_view name, size_t limit)
{
    return findin(docdata, name, limit);
}

bool Archives::musicentry(std::string_view name, int64_t& offset, int32_t& size) const
{
    return musdata && musdata->findentry(name, offset, size);
}

std::string Archives::musicfile() const { return musdata ? musdata->filename() : std::string(); }

} // namespace mirvo
