// The disk's three archives.
#include "archives/archives.h"

#include <filesystem>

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
    if (folders.size() == 1) throw ArchiveError(std::string(name) + " was not found in " + describe(folders[0]));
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

} // namespace

void Archives::open(const std::vector<std::string>& folders)
{
    const std::vector<std::string> here{""};
    const std::vector<std::string>& where = folders.empty() ? here : folders;
    gfxdata = std::make_unique<Archive>(findarchive("gfx.dat", where));
    docdata = std::make_unique<Archive>(findarchive("doc.dat", where));
    musdata = std::make_unique<IndexArchive>(findarchive("mus.dat", where));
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
