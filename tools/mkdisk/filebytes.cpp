#include "filebytes.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvo {

FileBytes::~FileBytes()
{
    if (mapped) ::munmap(const_cast<uint8_t*>(mapped), mappedsize);
}

std::shared_ptr<const FileBytes> FileBytes::map(const std::filesystem::path& file, size_t size)
{
    // Nothing to map: an empty file is an empty entry.
    if (size == 0) return std::make_shared<const FileBytes>(std::vector<uint8_t>());
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Changed since its size was taken: past a shorter file's end the
    // mapping would fault.
    struct stat facts;
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || uintmax_t(facts.st_size) != size) {
        ::close(fd);
        return nullptr;
    }
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping keeps the file
    if (at == MAP_FAILED) return nullptr;
    // Read front to back: the kernel reads ahead.
    ::madvise(at, size, MADV_SEQUENTIAL);
    std::shared_ptr<FileBytes> bytes(new FileBytes());
    bytes->mapped = static_cast<const uint8_t*>(at);
    bytes->mappedsize = size;
    bytes->source = file;
    return bytes;
}

int writeall(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno != EINTR) return errno;
    }
    return 0;
}

int FileBytes::copyto(int fd) const
{
    if (!mapped) return writeall(fd, span());
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return errno;
    loff_t at = 0;
    int error = 0;
    while (size_t(at) < mappedsize) {
        const ssize_t n = ::copy_file_range(from, &at, fd, nullptr, mappedsize - size_t(at), 0);
        if (n > 0) continue;
        // Shorter than when it was mapped: the file changed under the tool.
        if (n == 0) error = EIO;
        else if (errno == EINTR) continue;
        // A file system or kernel that cannot copy between these files:
        // what is left goes through the mapping.
        else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            error = writeall(fd, span().subspan(size_t(at)));
        else error = errno;
        break;
    }
    ::close(from);
    return error;
}

} // namespace mirvo
