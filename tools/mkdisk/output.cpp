// Writing a disk's three archives so that the folder holds the three old ones
// or the three new ones, whatever fails, and whoever else writes there.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "build.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

constexpr const char* archivenames[] = {"gfx.dat", "doc.dat", "mus.dat"};
// Beside the archives while a run writes them: each archive's new and
// previous version under the run's number.
constexpr const char* newtag = ".tmp";
constexpr const char* oldtag = ".old";

std::string reason(int error) { return std::strerror(error); }

std::string quoted(const fs::path& p) { return "\"" + printablename(p.string()) + "\""; }

// A name of this run's beside the archive `name`.
fs::path sidefile(const fs::path& folder, const char* name, const char* tag)
{
    return folder / (std::string(".") + name + ".mkdisk-" + std::to_string(getpid()) + tag);
}

// Holds the folder's lock for as long as it lives: runs on one folder take
// turns, so that no disk mixes archives of two runs. The lock is on the
// folder itself, so that nothing is left in it.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0) error = errno;
        else if (::flock(fd, LOCK_EX) != 0) error = errno;
    }
    ~FolderLock()
    {
        if (fd >= 0) ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int error = 0;

private:
    int fd;
};

// What runs that were killed left behind: with the lock held no other run
// is writing, so every such file is stale.
void removestale(const fs::path& folder)
{
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
        const std::string name = e.path().filename().string();
        const bool ours = name.starts_with('.') && name.find(".dat.mkdisk-") != std::string::npos &&
                          (name.ends_with(newtag) || name.ends_with(oldtag));
        if (ours) fs::remove(e.path(), error);
    }
}

// Writes the archive straight from the entries' bytes and makes sure it is
// on the disk; 0 or the error.
int writefile(const fs::path& p, const std::vector<StoredEntry>& entries)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    bool header = true;
    size_t next = 0; // the entry whose bytes come next: the header comes first, then the entries that have bytes
    writearchive(views(entries), [&](std::span<const uint8_t> piece) {
        if (header) {
            error = writeall(fd, piece);
            header = false;
            return error == 0;
        }
        while (entries[next].bytes->size() == 0) ++next;
        error = entries[next++].bytes->copyto(fd);
        return error == 0;
    });
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Puts the new archives in place one after another, keeping each previous one
// until all three are in; a rename that fails puts the previous ones back.
class Swap {
public:
    explicit Swap(const fs::path& folder) : folder(folder) {}

    bool run(std::string& message)
    {
        for (size_t i = 0; i < std::size(archivenames); ++i) {
            const char* name = archivenames[i];
            if (!keepold(name, message) || !putnew(name, message)) {
                message += undo() ? "; the previous archives are left as they were"
                                  : "; the folder now holds a mix of old and new archives: make the disk again";
                return false;
            }
        }
        std::error_code ignored;
        for (const char* name : archivenames) fs::remove(sidefile(folder, name, oldtag), ignored);
        return true;
    }

private:
    bool keepold(const char* name, std::string& message)
    {
        const fs::path archive = folder / name;
        // Nothing to keep, or a folder in its place, which the rename refuses.
        struct stat facts;
        if (::lstat(archive.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) return true;
        if (::link(archive.c_str(), sidefile(folder, name, oldtag).c_str()) == 0) {
            kept.push_back(name);
            return true;
        }
        message = "cannot keep the previous " + std::string(name) + " in " + quoted(folder) + ": " + reason(errno);
        return false;
    }

    bool putnew(const char* name, std::string& message)
    {
        if (::rename(sidefile(folder, name, newtag).c_str(), (folder / name).c_str()) == 0) {
            placed.push_back(name);
            return true;
        }
        message = "cannot put the new " + std::string(name) + " in place in " + quoted(folder) + ": " + reason(errno);
        return false;
    }

    // The previous archives back in place, and archives that were not there
    // before gone again; true when that worked.
    bool undo()
    {
        bool whole = true;
        for (const std::string& name : placed) {
            const bool hadone = std::find(kept.begin(), kept.end(), name) != kept.end();
            const fs::path archive = folder / name;
            whole = (hadone ? ::rename(sidefile(folder, name.c_str(), oldtag).c_str(), archive.c_str())
                            : ::unlink(archive.c_str())) == 0 && whole;
        }
        std::error_code ignored;
        for (const char* name : archivenames) fs::remove(sidefile(folder, name, oldtag), ignored);
        return whole;
    }

    fs::path folder;
    std::vector<std::string> kept;   // archives that were there, linked beside
    std::vector<std::string> placed; // new archives renamed into place
};

} // namespace

bool writedisk(const DiskArchives& archives, const fs::path& folder, std::string& error)
{
    FolderLock lock(folder);
    if (lock.error != 0) {
        error = "cannot lock " + quoted(folder) + " for writing: " + reason(lock.error) + "; nothing was written";
        return false;
    }
    removestale(folder);
    const std::vector<StoredEntry>* parts[] = {&archives.gfx, &archives.doc, &archives.mus};
    for (size_t i = 0; i < std::size(archivenames); ++i) {
        const fs::path temp = sidefile(folder, archivenames[i], newtag);
        if (const int failed = writefile(temp, *parts[i])) {
            error = "cannot write " + std::string(archivenames[i]) + " into " + quoted(folder) + ": " + reason(failed) +
                    "; nothing was written";
            removestale(folder);
            return false;
        }
    }
    if (Swap(folder).run(error)) return true;
    removestale(folder);
    return false;
}

} // namespace mirvo
